/*
 * Joins the rows of the four command files into one list, in the order project, project text,
 * link, then table.
 */
#include "tools/ToolCommands.h"

namespace kestrin::tool {

const std::vector<ToolCommand>& AllCommands()
{
    // Built once, on the first call; later calls return the same list.
    static const std::vector<ToolCommand> all = [] {
        std::vector<ToolCommand> list;
        for (auto rows : {ProjectCommands(), ProjectTextCommands(), LinkCommands(), TableCommands()})
            list.insert(list.end(), rows.begin(), rows.end());
        return list;
    }();
    return all;
}

}  // namespace kestrin::tool

#pragma once

#include "project/Project.h"
#include "tests/support/TestSupport.h"

#include <memory>
#include <string>

namespace kestrin::test {

// A project of three forms: form 1 "RECEIVING" saves a quantity, an item and
// the date and time; form 2 "COUNT" saves a shelf and a quantity, both named
// as form 1's; form 3 only outputs its record.
inline std::unique_ptr<Project> ReceivingProject()
{
    auto p = std::make_unique<Project>();
    p->system.delimiter1 = ',';

    FormRecord& receiving = p->forms[0];
    receiving.dataType[0] = TypeFixed;
    SetText(receiving.prompt[0], "RECEIVING");
    receiving.dataType[1] = TypeInteger;
    SetText(receiving.prompt[1], "Qty:");
    receiving.dataType[2] = TypeText;
    SetText(receiving.prompt[2], "Item:");
    SetFullStamp(receiving, 2, true);

    FormRecord& count = p->forms[1];
    count.recordAction = 2;  // save & update
    count.dataType[0] = TypeFixed;
    SetText(count.prompt[0], "COUNT");
    count.dataType[1] = TypeText;
    SetText(count.prompt[1], "Item");
    count.dataType[2] = TypeInteger;
    SetText(count.prompt[2], "Qty");
    count.fixedLengthOn[2] = 1;
    count.fixedLength[2] = 4;
    count.alignment[2] = 3;

    FormRecord& output = p->forms[2];
    output.recordAction = 4;  // output record: no data file
    output.dataType[0] = TypeText;
    return p;
}

}  // namespace kestrin::test

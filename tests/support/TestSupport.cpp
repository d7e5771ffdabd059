#include "tests/support/TestSupport.h"

#include "base/FileIo.h"
#include "project/ProjectDefaults.h"

#include <QFile>

namespace kestrin::test {

std::unique_ptr<Project> NewProject(const TerminalTextDefaults& defaults)
{
    auto p = std::make_unique<Project>();
    ResetProject(*p, defaults);
    return p;
}

std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = JoinPath(dir.path().toStdString(), name);
    QFile f;
    OpenFile(f, path, QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

std::string ReadAll(const std::string& path)
{
    return ReadFileBytes(path, 1 << 24);
}

} // namespace kestrin::test

/*
 * Helpers the tests share: a project as New makes it, writing and reading files in a test's
 * folder, and reading one member of a zip file through the unzip program.
 */
#include "tests/support/TestSupport.h"

#include "base/FileIo.h"
#include "project/ProjectDefaults.h"

#include <QFile>
#include <QProcess>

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
    // Truncate empties an existing file of that name, so it holds only `bytes` afterwards.
    OpenFile(f, path, QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

std::string Unzip(const std::string& zip, const std::string& member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), QString::fromStdString(zip), QString::fromStdString(member)});
    // Waits up to 30 seconds. Only standard output is returned, so a missing program or member
    // leaves the result empty or short.
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput().toStdString();
}

std::string ReadAll(const std::string& path)
{
    // 1 << 24 is 16 MiB, the most ReadFileBytes is asked for.
    return ReadFileBytes(path, 1 << 24);
}

}  // namespace kestrin::test

/*
 * Checks that `kestrin-tool ports` explains why its serial port and database module cannot be
 * loaded, and stays silent when it can. Each ModuleCase copies the tool into a fresh temporary
 * folder. It then puts nothing, a text file, the module named by OTHER_VERSION_MODULE, or the real
 * module from beside KESTRIN_TOOL into that folder under kLinkSystemModule's name. The copied tool
 * runs with its home and XDG folders redirected inside the temporary folder. The test compares the
 * exit code with the case's, and checks stderr against a fixed prefix plus the module path
 * followed by the case's `said` text, or expects empty stderr when `said` is empty.
 */
#include "link/LinkSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kestrin {
namespace {

// kestrin-tool copied into a folder of its own, beside whatever the case
// puts there under the module's name; `ports` is the first thing that
// needs the module.
struct ModuleCase {
    const char* name;
    const char* module;  // the file to put beside the program; "" none, "text" a text file
    int exitCode;
    const char* said;  // in stderr, after the folder's "/kestrin-link-system.so"
};

// gtest uses this overload when it prints a parameter, so failure output shows only the case name
// rather than the struct's bytes.
void PrintTo(const ModuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkModuleTest : public testing::TestWithParam<ModuleCase> {};

TEST_P(LinkModuleTest, PortsSaysWhyTheModuleCannotBeLoaded)
{
    const ModuleCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tool = folder.filePath(QStringLiteral("kestrin-tool"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRIN_TOOL), tool));
    const QString module = folder.filePath(QString::fromLatin1(kLinkSystemModule));
    // Converting to std::string makes the comparisons below compare contents rather than pointers.
    const std::string module_ = c.module;
    // Any other value, including the empty string of the "missing" case, leaves the folder with no
    // file under the module's name.
    if (module_ == "text") {
        QFile text(module);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a module\n");
    } else if (module_ == "real") {
        // The real module is taken from the build folder of KESTRIN_TOOL, so the copied tool finds
        // a matching module beside itself.
        ASSERT_TRUE(QFile::copy(
            QFileInfo(QStringLiteral(KESTRIN_TOOL)).dir().filePath(QString::fromLatin1(kLinkSystemModule)), module));
    } else if (module_ == "other") {
        ASSERT_TRUE(QFile::copy(QStringLiteral(OTHER_VERSION_MODULE), module));
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Redirecting HOME and the XDG folders into the temporary folder makes any settings or data
    // lookups by the tool land there rather than in the user's own folders.
    env.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    p.start(tool, {QStringLiteral("ports")});
    // A tool that hangs fails the test after 30 seconds instead of blocking the run.
    ASSERT_TRUE(p.waitForFinished(30000));
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), c.exitCode) << err;
    if (*c.said) {
        const std::string expected = "kestrin-tool ports: the serial port and database support could not be loaded: ";
        // rfind with position 0 returns 0 only when stderr starts with the prefix.
        EXPECT_EQ(err.rfind(expected, 0), 0u) << err;
        // For "missing" the path must be followed by ", ", which starts the list of places looked
        // in. For "another_version" it must be followed by the version sentence.
        EXPECT_NE(err.find(module.toStdString() + c.said), std::string::npos) << err;
    } else {
        EXPECT_EQ(err, "");
    }
}

// The lambda names each instance after its case, for example
// Modules/LinkModuleTest.PortsSaysWhyTheModuleCannotBeLoaded/missing. Only "its_own" expects exit
// code 0 and empty stderr.
INSTANTIATE_TEST_SUITE_P(Modules, LinkModuleTest,
                         testing::Values(ModuleCase{"missing", "", 1, ", "},  // the list of places looked in
                                         ModuleCase{"not_a_library", "text", 1, ": "},
                                         ModuleCase{"another_version", "other", 1,
                                                    ": it belongs to another version of Kestrin (" KESTRIN_VERSION
                                                    " needs its own)"},
                                         ModuleCase{"its_own", "real", 0, ""}),
                         [](const testing::TestParamInfo<ModuleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrin

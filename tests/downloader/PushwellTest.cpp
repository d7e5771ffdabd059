// The downloader's run against an in-memory line: the order of its steps,
// its messages, what it sends, and the files it reads and writes.

#include "downloader/Pushwell.h"
#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "base/ScriptedPrompter.h"
#include "downloader/FolderFile.h"
#include "downloader/PushwellProject.h"
#include "link/ComPortMap.h"
#include "link/LinkProtocol.h"
#include "link/TerminalImage.h"
#include "link/TransferCommands.h"
#include "project/ProjectFile.h"
#include "tests/link/FakeLink.h"
#include "tests/support/ExpectShown.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include <unistd.h>

namespace kestrin {
namespace {

using test::ExpectShown;
using test::FakeClock;
using test::FakePort;
using test::PortRef;
using test::Says;
using test::Silence;
using Icon = Prompter::Icon;
using Shown = ScriptedPrompter::Shown;

// Builds the record ScriptedPrompter keeps for a plain message box: kind "message", the
// downloader's caption, the text and a warning icon. The success message "Downloaded completely!"
// is matched through this too, so it also carries the warning icon.
Shown Said(const std::string& text)
{
    return {"message", kPushwellCaption, text, Icon::Warning};
}
// The yes/no question asked after a failed transfer; its text is fixed, so tests match it whole,
// line break included.
Shown RetryAsked()
{
    return {"yesno", kPushwellCaption, "Failed to download!\nWould you like to retry?", Icon::Question};
}

// The progress window: when it opened and closed, counted in messages shown.
class Bar final : public DownloadProgress {
public:
    // Holds the prompter by reference, so Bench declares prompter before bar and the prompter must
    // outlive the Bar. Recording how many messages had been shown lets a test tell whether a
    // message came before, over or after the progress window.
    explicit Bar(const ScriptedPrompter& prompter) : prompter_(prompter) {}
    // In the retry test, for example, "open after 2" means the error and the retry question were
    // both shown before the window opened.
    void Open() override { events.push_back("open after " + std::to_string(prompter_.shown.size())); }
    // Every position set is kept in order, so tests can check the first (0) and the last (100).
    void SetPosition(int p) override { positions.push_back(p); }
    void Close() override { events.push_back("close after " + std::to_string(prompter_.shown.size())); }
    std::vector<std::string> events;
    std::vector<int> positions;

private:
    const ScriptedPrompter& prompter_;
};

// A run of the downloader in its own program folder, on a fake line whose
// cradle answers its probe at 9600 bit/s and whose terminal answers every
// handshake and block with ACK unless `reply` says otherwise.
struct Bench {
    // Texts come first because project, declared last, is built from texts.defaults.
    test::EnglishTexts texts;
    // The temporary directory is the program folder for every Run; folder below is derived from
    // it, so dir must stay declared before folder.
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    ScriptedPrompter prompter;
    FakeClock clock;
    // The port keeps the clock, so clock is declared first; one port serves every Run of a Bench,
    // so sent and applied pile up across runs.
    FakePort port{clock};
    Bar bar{prompter};
    // When false, the open callback fills in the trouble text and returns null instead of a port.
    bool portOpens = true;
    std::vector<std::string> opened;
    std::vector<PortChoice> dialogShown;
    std::optional<PortChoice> dialogAnswer;  // empty: Cancel
    std::vector<int> severalAnswer;          // "Send to several ports..." chose these
    // One entry per "several ports" send, each holding the targets the downloader built.
    std::vector<std::vector<PushwellCommand>> sentToSeveral;
    // The default answers every handshake and block with ACK; a test that returns an empty string
    // gets silence on the line instead.
    std::function<std::string(std::string_view sent)> reply = [](std::string_view) { return std::string("ACK\r"); };
    std::unique_ptr<Project> project = test::NewProject(texts.defaults);

    Bench()
    {
        // Only the probe byte gets an echo, and only while the last applied settings are 9600
        // bit/s with RTS off; at any other speed the cradle seems absent.
        port.responder = [this](std::string_view sent) {
            if (sent == "\x0F")
                return port.applied.back().baudRate == 9600 && !port.applied.back().rts ? Says("\x0F", 20) : Silence();
            // Every other single byte gets no answer, so the sends "\x07", "2" and "Q" seen in the
            // first test all go unanswered.
            if (sent.size() == 1)
                return Silence();  // the cradle's speed command
            // Longer sends, the handshake and the block frames, go through reply, so a test
            // changes only reply to make the terminal misbehave.
            const std::string r = reply(sent);
            return r.empty() ? Silence() : Says(r, 5);
        };
    }

    // A failed write is only an EXPECT failure; the path is still returned, and the run that
    // follows fails on it.
    std::string WriteProject(const char* name = "app.KPR") const
    {
        const std::string path = JoinPath(folder, name);
        EXPECT_TRUE(WriteProjectFile(path, *project));
        return path;
    }

    // Wires the Bench into a PushwellHost: prompter, clock, progress bar, program folder and three
    // callbacks (port dialog, port opener, several-ports sender). It then parses commandLine and
    // runs the downloader once.
    PushwellEnd Run(const std::string& commandLine)
    {
        PushwellHost host{prompter,
                          clock,
                          bar,
                          folder,
                          [this](PortChoice& choice, std::vector<int>& several) {
                              // The choice is recorded before it is overwritten, so dialogShown
                              // holds what the dialog was preselected with, not the answer.
                              dialogShown.push_back(choice);
                              if (dialogAnswer)
                                  choice = *dialogAnswer;
                              // severalAnswer is handed back on every dialog, so a test that sets
                              // it must clear it before a run meant for one port.
                              several = severalAnswer;
                              // An empty dialogAnswer returns false, which the downloader takes as
                              // Cancel.
                              return dialogAnswer.has_value();
                          },
                          [this](const std::string& device, std::string& trouble) -> std::unique_ptr<Port> {
                              // Each device asked for is recorded, even when the open fails, so
                              // opened counts attempts.
                              opened.push_back(device);
                              if (!portOpens) {
                                  // This text becomes the second line of "Can't open the COM
                                  // port!".
                                  trouble = device + ": Permission denied";
                                  return nullptr;
                              }
                              // Each run gets a PortRef to the Bench's single port, so what one
                              // run sent stays visible after it ends.
                              return std::make_unique<PortRef>(port);
                          },
                          [this](const std::vector<PushwellCommand>& targets) {
                              // Records the targets and reports success without opening any port;
                              // the Run callback is never used for them.
                              sentToSeveral.push_back(targets);
                              return PushwellEnd::Downloaded;
                          }};
        return RunPushwell(ParsePushwellCommand(commandLine), host);
    }

    // The frames of the downloader's image of the project as written.
    std::vector<std::string> ExpectedFrames() const
    {
        // The image is built from a copy of the Bench's project.
        Project copy = *project;
        const TerminalImage image = BuildTerminalImage(copy, ImageOptions::Downloader());
        std::vector<std::string> frames;
        // One frame per image block; the first test checks that exactly these are sent, in this
        // order.
        for (int i = 0; i < kImageBlockCount; ++i)
            frames.push_back(BlockFrame(image, i));
        return frames;
    }
    // Rebuilds every frame on each call, then counts how often the one for block was sent.
    int BlocksSent(int block) const { return port.CountSent(ExpectedFrames().at(block)); }
};

TEST(Pushwell, CommandLineSendsTheDownloadersImageThroughTheCradle)
{
    Bench b;
    // Maps COM3 to /dev/cradle, so the opener must be asked for that device and no other.
    ASSERT_TRUE(WriteFileAtomically(JoinPath(b.folder, kComPortsFileName), "COM3=/dev/cradle\n"));
    // A text field of length 80 on form 0, to check below that the image cuts it to 50.
    b.project->forms[0].dataType[0] = TypeText;
    b.project->forms[0].maxLength[0] = 80;
    const std::string path = b.WriteProject();

    // The fields after the path are one-based: ",2,3,5" becomes PortChoice {1, 2, 4}, meaning
    // Cradle-IR, COM3 and 9600 bit/s, going by the dialog's lists.
    EXPECT_EQ(b.Run(path + ",2,3,5"), PushwellEnd::Downloaded);
    ExpectShown(b.prompter, {Said("Downloaded completely!")}, "success");
    EXPECT_EQ(b.opened, std::vector<std::string>{"/dev/cradle"});
    EXPECT_TRUE(b.dialogShown.empty()) << "no dialog with a file on the command line";
    // The cradle: answered at 9600, told "2" (9600 bit/s), every wait 100 ms.
    const std::vector<std::string> cradle = {"\x0F", "\x07", "2", "Q"};
    // The assertion keeps the slice on the next line within sent.
    ASSERT_GT(b.port.sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(b.port.sent.begin(), b.port.sent.begin() + 4), cradle);
    // Nine waits of 100 ms each on the clock, and no other wait.
    EXPECT_EQ(b.clock.sleeps, std::vector<int>(9, 100));
    EXPECT_EQ(b.port.applied.back().baudRate, 9600);
    // Then the handshake and exactly the 200 blocks.
    std::vector<std::string> transfer = {kHandshake};
    const std::vector<std::string> frames = b.ExpectedFrames();
    transfer.insert(transfer.end(), frames.begin(), frames.end());
    // With every reply an ACK, the handshake and each frame go out once, with nothing resent and
    // nothing between them.
    EXPECT_EQ(std::vector<std::string>(b.port.sent.begin() + 4, b.port.sent.end()), transfer);
    // The image offset is split into frame and byte with 100 image bytes per frame; an offset of
    // 1234, for example, would be byte 34 of frame 12.
    const std::size_t maxLengthAt = kImageFormsAt + offsetof(FormRecord, maxLength);
    EXPECT_EQ(static_cast<Byte>(frames[maxLengthAt / 100][maxLengthAt % 100]), 50)
        << "a line's maximum length is cut to 50";
    // "close after 0": the window closed before any message, so the success message comes after
    // it.
    EXPECT_EQ(b.bar.events, (std::vector<std::string>{"open after 0", "close after 0"}));
    EXPECT_EQ(b.bar.positions.front(), 0);
    EXPECT_EQ(b.bar.positions.back(), 100);
}

TEST(Pushwell, FrameFailures)
{
    struct Case {
        const char* name;
        // tries counts the sends of block 5 only; the reply for each try depends on it.
        std::function<std::string(std::string_view, int& tries)> reply;  // for block 5
        PushwellEnd end;
        int sends;
        std::vector<Shown> shown;
        std::vector<std::string> bar;
    };
    // FULL and NAK each count as a failed try. The limit is four tries: in the last case n goes 1,
    // 2, 3, 4, giving silence, FULL, silence, FULL, and the fourth failure ends the transfer.
    const Case cases[] = {
        {"FULL is a failed try",
         [](std::string_view, int& n) { return ++n == 1 ? "FULL\r" : "ACK\r"; },
         PushwellEnd::Downloaded,
         2,
         {Said("Downloaded completely!")},
         {"open after 0", "close after 0"}},
        {"ACK at the fourth try",
         [](std::string_view, int& n) { return ++n < 4 ? "NAK\r" : "ACK\r"; },
         PushwellEnd::Downloaded,
         4,
         {Said("Downloaded completely!")},
         {"open after 0", "close after 0"}},
        {"four failures",
         [](std::string_view, int& n) { return ++n % 2 ? std::string() : "FULL\r"; },
         PushwellEnd::Failed,
         4,
         {Said("Error on downloading!"), RetryAsked()},
         {"open after 0", "close after 1"}},  // the message comes over the progress window
    };
    for (const Case& c : cases) {
        Bench b;
        // The frame is taken before reply is replaced, and compared by its whole bytes.
        const std::string block5 = b.ExpectedFrames().at(5);
        int tries = 0;
        // Captures c and tries by reference; each case gets a fresh Bench and counter, so nothing
        // carries over.
        b.reply = [&](std::string_view sent) { return sent == block5 ? c.reply(sent, tries) : std::string("ACK\r"); };
        // ",1,1,1" is RS232, COM1 and 115200 bit/s, so no cradle sends come before the handshake.
        EXPECT_EQ(b.Run(b.WriteProject() + ",1,1,1"), c.end) << c.name;
        EXPECT_EQ(b.BlocksSent(5), c.sends) << c.name;
        ExpectShown(b.prompter, c.shown, c.name);
        // In the failing case the error shows while the window is still open ("close after 1");
        // the retry question comes after it closes.
        EXPECT_EQ(b.bar.events, c.bar) << c.name;
    }
}

TEST(Pushwell, AnUnpluggedPortEndsTheRunWithoutARetry)
{
    // The retry would go out on the port that went away; it is not offered.
    const std::string lost = "The port went away in the middle of the transfer (the line hung up): the cable or the "
                             "cradle was unplugged. Plug it in again and start the transfer again.";
    // The line is lost once at the handshake and once at block 10; the message's first line tells
    // these apart.
    for (const bool atHandshake : {true, false}) {
        Bench b;
        const std::string block10 = b.ExpectedFrames().at(10);
        // Setting lostAt to the clock's current time when the chosen send arrives marks the line
        // as lost at that moment.
        b.reply = [&](std::string_view sent) {
            // Both branches are made string_views so the conditional has one type.
            if (sent == (atHandshake ? std::string_view(kHandshake) : std::string_view(block10)))
                b.port.lostAt = b.clock.now;
            return std::string("ACK\r");
        };
        EXPECT_EQ(b.Run(b.WriteProject() + ",1,1,1"), PushwellEnd::Failed);
        ExpectShown(b.prompter, {Said((atHandshake ? "Terminal is not ready!\n" : "Error on downloading!\n") + lost)},
                    atHandshake ? "handshake" : "block 10");
        // The clock did not move after the loss, so no reply was waited for once the line was
        // gone.
        EXPECT_EQ(b.clock.now, *b.port.lostAt) << "nothing waited for after the loss";
        // The last send is the one at which the line went away; nothing was resent after it.
        EXPECT_EQ(b.port.sent.back(), atHandshake ? std::string(kHandshake) : block10);
    }
}

TEST(Pushwell, RetryRunsTheTransferAgainOnTheSamePort)
{
    Bench b;
    int handshakes = 0;
    // The first three handshakes get silence, which fails the first transfer; from the fourth on,
    // the terminal answers.
    b.reply = [&](std::string_view sent) {
        if (sent == kHandshake)
            return ++handshakes <= 3 ? std::string() : std::string("ACK\r");
        return std::string("ACK\r");
    };
    // One scripted Yes answers the retry question.
    b.prompter.answers = {Prompter::Answer::Yes};
    EXPECT_EQ(b.Run(b.WriteProject()), PushwellEnd::Downloaded);
    ExpectShown(b.prompter, {Said("Terminal is not ready!"), RetryAsked(), Said("Downloaded completely!")}, "retry");
    EXPECT_EQ(b.port.CountSent(kHandshake), 4) << "3 handshakes, then one more";
    EXPECT_EQ(b.opened.size(), 1u) << "the port stays open";
    EXPECT_EQ(b.port.CountSent("\x0F"), 1) << "the cradle is set up once";
    // The probe is only answered at 9600, yet the last speed applied is 115200, so the line
    // changes speed after the cradle is set up.
    EXPECT_EQ(b.port.applied.back().baudRate, 115200) << "the defaults: cradle, COM1, 115200 bit/s";
    // With no COM ports file, COM1 is opened as /dev/ttyS0.
    EXPECT_EQ(b.opened.front(), "/dev/ttyS0");
    // Only one open and one close: the failed first transfer never opened the window, which opens
    // after the two messages.
    EXPECT_EQ(b.bar.events, (std::vector<std::string>{"open after 2", "close after 2"}));
}

TEST(Pushwell, NothingIsSentWhenTheFileOrThePortFails)
{
    struct Case {
        const char* name;
        // Besides raw bytes and "-", the value "ok" means a valid project written by WriteProject.
        std::string file;  // bytes; "-" none
        std::string commandTail;
        bool portOpens = true;
        bool cradleAnswers = true;
        bool applyOk = true;
        std::string message;  // with "PATH" for the file's path
        int opened;
    };
    // The first 10 bytes of the version tag plus 9000 zeros make 9010 bytes, the length the
    // message reports.
    const std::string tooShort = std::string(kVersionTag, 10) + std::string(9000, '\0');
    // File failures open no port at all (opened 0), so the file is read and checked before any
    // port is touched. ",1,2,1" asks for COM2, which opens as /dev/ttyS1.
    const Case cases[] = {
        {"missing file", "-", "", true, true, true, "Can't open the file!\nPATH: No such file or directory", 0},
        {"empty file", "", "", true, true, true, "Format mismatch !!!\nPATH: the file is empty", 0},
        {"too short", tooShort, "", true, true, true,
         "Format mismatch !!!\nPATH: the file ends after 9010 bytes; its blocks are incomplete", 0},
        {"not a project", std::string(20000, 'x'), "", true, true, true,
         "Format mismatch !!!\nPATH: " + NotAProjectReason(20000), 0},
        {"port", "ok", ",1,2,1", false, true, true, "Can't open the COM port!\n/dev/ttyS1: Permission denied", 1},
        {"cradle", "ok", ",2,1,1", true, false, true, "Can not configure the IR device!", 1},
        {"line settings", "ok", ",1,1,1", true, true, false, "Failed to initialize the COM port!", 1},
    };
    for (const Case& c : cases) {
        Bench b;
        std::string path = JoinPath(b.folder, "app.KPR");
        if (c.file == "ok")
            path = b.WriteProject();
        else if (c.file != "-")
            path = test::WriteFile(b.dir, "app.KPR", c.file);
        b.portOpens = c.portOpens;
        b.port.applyOk = c.applyOk;
        // Replacing the whole responder also silences the probe, so the cradle never answers.
        if (!c.cradleAnswers)
            b.port.responder = [](std::string_view) { return Silence(); };
        EXPECT_EQ(b.Run(path + c.commandTail), PushwellEnd::Failed) << c.name;
        std::string message = c.message;
        // Only the first "PATH" is replaced, with the path the run was given.
        if (const auto at = message.find("PATH"); at != std::string::npos)
            message.replace(at, 4, path);
        ExpectShown(b.prompter, {Said(message)}, c.name);
        EXPECT_EQ(static_cast<int>(b.opened.size()), c.opened) << c.name;
        // In every case the handshake is never sent.
        EXPECT_EQ(b.port.CountSent(kHandshake), 0) << c.name;
    }
}

TEST(Pushwell, InteractiveRunAsksAndKeepsTheFolder)
{
    Bench b;
    // The folder name contains a space, so the kept path must survive one.
    ASSERT_TRUE(QDir(b.dir.path()).mkpath(QStringLiteral("projects/week 12")));
    const std::string chosenFolder = JoinPath(b.folder, "projects/week 12");
    const std::string path = test::WriteFile(b.dir, "projects/week 12/app.KPR", ProjectFileBytes(*b.project));
    const std::string folderFile = JoinPath(b.folder, kFolderFileName);

    // Cancelling the file dialog ends the run and keeps nothing.
    EXPECT_EQ(b.Run(""), PushwellEnd::Cancelled);
    EXPECT_FALSE(PathExists(folderFile));
    ASSERT_EQ(b.prompter.fileRequests.size(), 1u);
    const Prompter::FileRequest& request = b.prompter.fileRequests[0];
    // The documents folder is used because no folder file exists yet.
    EXPECT_EQ(request.initialFolder, DocumentsFolder()) << "the documents folder, never the program's own";
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].label, "Kestrin projects (*.KPR)");
    EXPECT_EQ(request.filters[0].pattern, "*.KPR");
    EXPECT_EQ(request.defaultExtension, "KPR");
    EXPECT_TRUE(request.mustExist);

    // A chosen file: its folder is kept, then the port dialog shows the
    // command line's settings.
    b.prompter.files = {path};
    // The dialog's answer (RS232, COM2, 9600) replaces the settings the command line preselected.
    b.dialogAnswer = PortChoice{0, 1, 4};
    // The tail without a path, ",2,4,5", is shown in the dialog as {1, 3, 4}: each field less one.
    EXPECT_EQ(b.Run(",2,4,5"), PushwellEnd::Downloaded);
    EXPECT_EQ(test::ReadAll(folderFile), chosenFolder) << "the folder alone, no slash, no line end";
    EXPECT_EQ(b.dialogShown, (std::vector<PortChoice>{{1, 3, 4}}));
    EXPECT_EQ(b.opened, std::vector<std::string>{"/dev/ttyS1"});
    EXPECT_EQ(b.port.CountSent("\x0F"), 0) << "RS232: no cradle";
    EXPECT_EQ(b.port.applied.back().baudRate, 9600);

    // "Send to several ports..." sends the chosen file to each, with the
    // dialog's connection and speed, after the file was read and checked.
    b.prompter.files = {path};
    // dialogAnswer is still {0, 1, 4}. The targets take its connection (0) and speed (4) with each
    // chosen port, and its own port 1 is not among them.
    b.severalAnswer = {0, 2, 5};
    b.opened.clear();
    EXPECT_EQ(b.Run(""), PushwellEnd::Downloaded);
    ASSERT_EQ(b.sentToSeveral.size(), 1u);
    std::vector<PortChoice> choices;
    for (const PushwellCommand& target : b.sentToSeveral[0]) {
        EXPECT_EQ(target.path, path);
        choices.push_back(target.choice);
    }
    EXPECT_EQ(choices, (std::vector<PortChoice>{{0, 0, 4}, {0, 2, 4}, {0, 5, 4}}));
    EXPECT_TRUE(b.opened.empty()) << "each port is opened by its own run";
    // Cleared so that the next run goes back to sending to one port.
    b.severalAnswer.clear();

    // The next run starts there; Cancel in the port dialog ends it.
    b.prompter.files = {path};
    // With no answer, the port dialog returns Cancel; the file dialog has already been answered.
    b.dialogAnswer.reset();
    b.opened.clear();
    EXPECT_EQ(b.Run(""), PushwellEnd::Cancelled);
    // The file dialog now opens in the folder kept by the earlier run.
    EXPECT_EQ(b.prompter.fileRequests.back().initialFolder, chosenFolder);
    EXPECT_TRUE(b.opened.empty());
}

// The project files the downloader sends, and those it refuses.
TEST(PushwellProject, WhatIsRead)
{
    test::EnglishTexts texts;
    const std::unique_ptr<Project> sample = test::NewProject(texts.defaults);
    // A caption set so that the sample differs from a default project.
    SetText(sample->menus[0].caption, "STOCK");
    const std::string current = ProjectFileBytes(*sample);

    // A layout-1 project with keyClick 9; reading it is expected to update keyClick to 2, checked
    // at the end.
    Project layout1 = *sample;
    layout1.system.layoutVersion = 1;
    layout1.system.keyClick = 9;

    // A file of the older size with the older tag and one caption byte set, so the conversion has
    // something to carry over.
    std::string older(kOlderFileSize, '\0');
    std::memcpy(older.data(), "Kiv-3.10", 8);
    older[35 + 2] = 'M';  // menu 1's caption

    // Only the tag's first 10 bytes are replaced; the rest is the current file.
    std::string otherTag = current;
    std::memcpy(otherTag.data(), "Vexa-0.90\0", 10);

    // What the designer's Open makes of the file.
    auto opened = [&](const std::string& bytes) {
        const std::unique_ptr<Project> p = test::NewProject(texts.defaults);
        EXPECT_TRUE(ReadProjectBytes(bytes, *p, texts.catalogue).ok());
        return test::Bytes(*p);
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string project;  // empty: refused
        std::string reason;
    };
    // A file with an unknown tag is taken as stored only at the current sizes; any other size is
    // refused. Short files with a known tag report where they end.
    const Case cases[] = {
        {"current layout", current, test::Bytes(*sample), ""},
        {"current layout without its trailer", current.substr(0, kProjectBlocksSize), test::Bytes(*sample), ""},
        {"before layout 2: updated", ProjectFileBytes(layout1), opened(ProjectFileBytes(layout1)), ""},
        {"older layout: converted", older, opened(older), ""},
        {"another tag, current layout: as stored", otherTag, otherTag.substr(0, sizeof(Project)), ""},
        {"another tag, no trailer", otherTag.substr(0, kProjectBlocksSize), otherTag.substr(0, sizeof(Project)), ""},
        {"another tag, longer", otherTag + "x", "", NotAProjectReason(1)},
        {"another tag, older size", otherTag.substr(0, kOlderFileSize), "", NotAProjectReason(1)},
        {"older tag, too short", older.substr(0, 9000), "", EndsEarlyReason(9000)},
        {"current tag, too short", current.substr(0, 18000), "", EndsEarlyReason(18000)},
        {"empty", "", "", "the file is empty"},
        {"no text in the tag", std::string(kProjectFileSize, 'x'), "", NotAProjectReason(1)},
        {"binary tag", std::string("\x01\x02\x03\0", 4) + current.substr(4), "", NotAProjectReason(1)},
    };
    for (const Case& c : cases) {
        // A fresh, zeroed project and an empty reason for each case, so nothing carries over from
        // the case before.
        Project p{};
        std::string reason;
        const bool read = ReadProjectForSending(c.bytes, p, reason);
        EXPECT_EQ(read, !c.project.empty()) << c.name;
        if (read) {
            EXPECT_TRUE(test::Bytes(p) == c.project) << c.name;
        }
        // A file that is read must leave reason empty.
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    // Byte by byte: the keyClick byte of the updated layout-1 project is 2, not the 9 that was
    // stored.
    EXPECT_EQ(
        opened(ProjectFileBytes(layout1)).substr(offsetof(Project, system) + offsetof(SystemSettings, keyClick), 1),
        std::string(1, '\x02'))
        << "the layout-2 update";
}

TEST(PushwellProject, FilesThatCannotBeRead)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    Project p{};
    std::string reason;
    // A folder, a missing path and a device node are all refused as CannotOpen, each with its own
    // reason.
    EXPECT_EQ(ReadProjectFileForSending(folder, p, reason), ProjectFileRead::CannotOpen);
    EXPECT_EQ(reason, "it is a folder");
    EXPECT_EQ(ReadProjectFileForSending(JoinPath(folder, "none.KPR"), p, reason), ProjectFileRead::CannotOpen);
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(ReadProjectFileForSending("/dev/null", p, reason), ProjectFileRead::CannotOpen);
    EXPECT_EQ(reason, "it is not a regular file");
    const std::string locked = test::WriteFile(dir, "locked.KPR", "V");
    // Write-only permission, so opening the file for reading should fail.
    QFile::setPermissions(QString::fromStdString(locked), QFileDevice::WriteOwner);
    // When the file is still readable (as root), the permission check is skipped.
    if (::access(locked.c_str(), R_OK) != 0) {  // not as root
        EXPECT_EQ(ReadProjectFileForSending(locked, p, reason), ProjectFileRead::CannotOpen);
        EXPECT_EQ(reason, "Permission denied");
    }
}

TEST(PushwellFolderFile, KeepsTheFolderAlone)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Without a folder file (or with an empty one) the dialog starts in the
    // documents folder it is given.
    EXPECT_EQ(InitialFolder(folder, "/home/ann/Documents"), "/home/ann/Documents");
    // An empty folder file counts as no folder file.
    ASSERT_TRUE(WriteFileAtomically(JoinPath(folder, kFolderFileName), ""));
    EXPECT_EQ(InitialFolder(folder, "/home/ann/Documents"), "/home/ann/Documents");
    struct Case {
        std::string chosen;
        std::string kept;
    };
    const Case cases[] = {
        {"/home/ann/projects/app.KPR", "/home/ann/projects"},
        {"/app.KPR", "/"},
        {"/home/j\xF6rg/app.KPR", "/home/j\xF6rg"},  // a Latin-1 name, by its bytes
    };
    // Each RememberFolder overwrites the one before, and the file holds only the parent folder; a
    // file at the root keeps "/".
    for (const Case& c : cases) {
        ASSERT_TRUE(RememberFolder(folder, c.chosen));
        EXPECT_EQ(test::ReadAll(JoinPath(folder, kFolderFileName)), c.kept);
        EXPECT_EQ(InitialFolder(folder, "/home/ann/Documents"), c.kept);
    }
}

}  // namespace
}  // namespace kestrin

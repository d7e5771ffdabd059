#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace kestrin::test {

// `kestrin-tool standin` (the program at `tool`) started with `args`;
// Path() is the device it prints first. It is stopped when it goes.
class StandInProcess {
public:
    StandInProcess(const QString& tool, const QStringList& args)
    {
        process_.setProgram(tool);
        process_.setArguments(QStringList{QStringLiteral("standin")} + args);
        process_.start();
        if (!process_.waitForStarted(5000))
            return;
        while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {}
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed().toStdString();
    }
    ~StandInProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(1000);
        }
    }
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    const std::string& Path() const { return path_; }
    // Waits for a stand-in started with --once; returns what it printed.
    std::string Finish()
    {
        EXPECT_TRUE(process_.waitForFinished(10000)) << "the stand-in did not finish";
        return process_.readAllStandardOutput().toStdString();
    }
    int ExitCode() const { return process_.exitCode(); }
    // Stops it and returns what it printed.
    std::string Stop()
    {
        process_.terminate();
        process_.waitForFinished(3000);
        return process_.readAllStandardOutput().toStdString();
    }

private:
    QProcess process_;
    std::string path_;
};

}  // namespace kestrin::test

#pragma once

#include "link/DetectedPorts.h"
#include "link/Port.h"
#include "link/RecordDatabase.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrin {

// What the link does through Qt SerialPort and Qt SQL: serial devices and
// received records in a database. It lives in a module of its own
// (kestrin-link-system.so) that a program loads the first time it needs
// it, so that the designer's start never loads those libraries.
class LinkSystem {
public:
    virtual ~LinkSystem() = default;

    virtual std::unique_ptr<Port> OpenSerial(const std::string& device, std::string* error) = 0;
    virtual std::vector<DetectedPort> DetectPorts() = 0;
    virtual std::unique_ptr<RecordDatabaseEngine> NewRecordDatabase() = 0;
    virtual bool TestDatabase(const DatabaseTarget& target, std::string& report) = 0;
    virtual bool ReadStoredLines(const DatabaseTarget& target, const std::vector<QString>& tables, std::string& bytes,
                                 std::string& error) = 0;
};

// The module's file name, and where a program looks for it: beside the
// program (the build tree), then in the installed library folder.
constexpr char kLinkSystemModule[] = "kestrin-link-system.so";
std::vector<std::string> LinkSystemModulePaths();

// Loads the module once per process (any thread may ask). Null when it
// cannot be loaded, with `trouble` saying which file and why; every later
// call says the same.
LinkSystem* LoadLinkSystem(std::string& trouble);

// A serial device opened through the module: exclusively, for reading and
// writing. Null with `error` (when given) saying why.
std::unique_ptr<Port> OpenSerialDevice(const std::string& device, std::string* error = nullptr);

}  // namespace kestrin

// The module's one entry: its LinkSystem, or null when the module was built
// for another version of the programs (a stale install).
extern "C" kestrin::LinkSystem* KestrinLinkSystem(const char* version);

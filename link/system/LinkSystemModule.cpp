/*
 * Provides the Qt-backed LinkSystem. Serial ports open through SerialPort, detected ports come
 * from QSerialPortInfo, and record databases, database checks and read-backs are handed to the SQL
 * code. The exported C function KestrinLinkSystem hands out one shared instance only when the
 * caller's version string equals KESTRIN_VERSION exactly; for any other string, and for null, it
 * returns null.
 */
#include "base/FileIo.h"
#include "link/LinkSystem.h"
#include "link/system/SerialPort.h"
#include "link/system/SqlRecordDatabase.h"

#include <QSerialPortInfo>

#include <cstring>

namespace kestrin {

namespace {

class QtLinkSystem final : public LinkSystem {
public:
    std::unique_ptr<Port> OpenSerial(const std::string& device, std::string* error) override
    {
        return SerialPort::Open(device, error);
    }

    // The devices as Qt reports them (udev or sysfs); the caller adds the
    // by-id names and the order.
    std::vector<DetectedPort> DetectPorts() override
    {
        std::vector<DetectedPort> ports;
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
            DetectedPort port;
            // The path is encoded as the other file names are, and SerialPort::Open decodes it
            // back with DecodeFileName.
            port.device = EncodeFileName(info.systemLocation());
            port.description = info.description().toStdString();
            port.manufacturer = info.manufacturer().toStdString();
            port.serialNumber = info.serialNumber().toStdString();
            // vendorId and productId are set only when Qt knows them; otherwise they keep
            // DetectedPort's defaults.
            if (info.hasVendorIdentifier())
                port.vendorId = info.vendorIdentifier();
            if (info.hasProductIdentifier())
                port.productId = info.productIdentifier();
            ports.push_back(std::move(port));
        }
        return ports;
    }

    std::unique_ptr<RecordDatabaseEngine> NewRecordDatabase() override { return std::make_unique<SqlRecordDatabase>(); }

    bool TestDatabase(const DatabaseTarget& target, std::string& report) override
    {
        return SqlTestDatabase(target, report);
    }

    bool ReadStoredLines(const DatabaseTarget& target, const std::vector<QString>& tables, std::string& bytes,
                         std::string& error) override
    {
        return SqlReadStoredLines(target, tables, bytes, error);
    }
};

}  // namespace

}  // namespace kestrin

extern "C" __attribute__((visibility("default"))) kestrin::LinkSystem* KestrinLinkSystem(const char* version)
{
    // A function-local static is built on the first call and then shared by every caller that
    // passes the check.
    static kestrin::QtLinkSystem system;
    return version && std::strcmp(version, KESTRIN_VERSION) == 0 ? &system : nullptr;
}

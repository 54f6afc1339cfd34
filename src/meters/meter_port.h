#pragma once

// The serial line a meter driver talks on. The driver owns one; tests may hand it another.

#include "platform/serial_port.h"

#include <string>

namespace vmk {

class MeterPort {
public:
    virtual ~MeterPort() = default;
    // Opens COM<portNumber> (closing whatever was open); false when it cannot be opened.
    virtual bool Open(int portNumber) = 0;
    // After a failed Open: the user has no right to open the port.
    virtual bool OpenDenied() const { return false; }
    // After a failed Open: why the ports folder is not used (naming it); empty when it was not
    // the folder that failed.
    virtual std::string FolderRefusal() const { return {}; }
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Writes all bytes; false on an error.
    virtual bool Write(const std::string &bytes) = 0;
    enum class ReadStatus { Ok, Dead };
    // Appends what is waiting now to bytes without blocking. Dead: the line hung up or failed and
    // will deliver nothing more while it stays open.
    virtual ReadStatus ReadAvailable(std::string &bytes) = 0;
    // Descriptor that becomes readable when bytes arrive; -1 when closed.
    virtual int Fd() const = 0;
};

// The real serial port (COM n through the ports folder), raw 9600 8N1.
class SerialMeterPort : public MeterPort {
public:
    bool Open(int portNumber) override;
    bool OpenDenied() const override { return port_.OpenDenied(); }
    std::string FolderRefusal() const override { return port_.FolderRefusal(); }
    void Close() override { port_.Close(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    bool Write(const std::string &bytes) override { return port_.Write(bytes); }
    ReadStatus ReadAvailable(std::string &bytes) override;
    int Fd() const override { return port_.Fd(); }

private:
    SerialPort port_;
};

} // namespace vmk

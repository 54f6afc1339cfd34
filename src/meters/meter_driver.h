#pragma once

// The meter driver engine that every meter model runs: for each operation it scans the COM ports
// of the model's range, identifies a meter with the identify command, sends the operation's
// command to the first meter that answers (or to every one, in a library), collects and checks
// the reply, stores a download in the shared block, and reports progress, faults and the end as
// window messages. Free of Qt: the port, the wait, the block and the poster are handed in.

#include "meters/dll_ini.h"
#include "meters/meter_block.h"
#include "meters/meter_log.h"
#include "meters/meter_models.h"
#include "meters/meter_port.h"
#include "meters/meter_receiver.h"
#include "meters/meter_wait.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vmk {

using MessagePoster = std::function<void(uint32_t wnd, uint32_t msg, int64_t wParam, int64_t lParam)>;

struct MeterDriverOptions {
    // Folder holding "Dll PlugIn/", with a trailing "/"; empty: the running program's folder.
    std::string ProgramFolder;
    // Folder of the log file, with a trailing "/"; empty: "<per-user folder>/VorlenDMS/".
    std::string LogFolder;
    // How long a reply to the command may pause before it counts as timed out.
    int ReplyWaitMs = 5000;
    // Libraries: try every port of the range and store up to four meters.
    bool ScanAllPorts = false;
    // Seconds of every converted time: "00" in the program, "01" in the libraries.
    std::string RecordSeconds = "00";
    std::shared_ptr<MeterPort> Port;   // empty: the serial port
    std::shared_ptr<MeterWait> Wait;   // empty: poll() on the port
    std::shared_ptr<MeterBlock> Block; // empty: the process's shared block
    MessagePoster Poster;              // empty: PostMessageTo
};

class MeterDriver : private WaitSubject {
public:
    // Reads the model's settings file and writes the creation lines to its log.
    explicit MeterDriver(const MeterModel &model, MeterDriverOptions options = {});
    ~MeterDriver() override;
    MeterDriver(const MeterDriver &) = delete;
    MeterDriver &operator=(const MeterDriver &) = delete;

    // Download, clear and shut down the meter. Each returns when its operation has ended and
    // posts WM_METER_DONE (0, 1 or 2; meters found); while busy each returns at once.
    void GetMeterData();
    void ClearMeterData();
    void ShutdownMeter();

    // Target window of the messages; set by the owner.
    uint32_t NotifyWnd = 0;

    const MeterModel &Model() const { return model_; }
    const TDllIni &Settings() const { return settings_; }
    const std::string &MeterID() const { return meterId_; }
    const std::string &CRCPair() const { return crcPair_; }
    const std::string &MeterTime() const { return meterTime_; }
    const std::string &MeterType() const { return meterType_; }
    bool Busy() const { return busy_; }
    int32_t Found() const { return found_; }
    // The ports of the last operation that the user had no right to open.
    const std::vector<int32_t> &DeniedPorts() const { return deniedPorts_; }
    bool ReplyOK() const { return replyOk_; }
    const std::vector<std::string> &Lines() { return receiver_.Lines(); }
    std::string LogFileName() const { return log_.FileName; }
    // Working copies of the settings.
    int32_t StartComm = 1;
    int32_t EndComm = 15;
    int32_t WaitTimeout = 2000;
    int32_t MaxCommNums = 15;
    int32_t OpenCommDelay = 500;
    char EndRecChar() const { return endRecChar_; }
    char SepRecChar() const { return sepRecChar_; }

protected:
    virtual void Execute(const std::string &cmd);
    // Replaces each raw record of lines by its record line (see record_conversion.h).
    virtual void ParseRecords(std::vector<std::string> &lines);
    virtual void SendCommand(const std::string &cmd);
    virtual bool CheckResponse(const std::string &cmd);

    // A command whose reply carries one value (clock, type, range): unless busy, empties
    // target, runs the command and hands back what the reply set in target. No block clear and
    // no done message.
    void QueryValue(const std::string &cmd, std::string &target, std::string &value);
    // Runs a command that returns nothing (set clock): unless busy.
    void RunCommand(const std::string &cmd);

    std::string meterTime_;
    std::string meterType_;
    std::string rangeSetting_;

private:
    void RunOperation(const std::string &cmd, int doneCode);
    void ExecuteGuarded(const std::string &cmd);
    enum class PortResult { NoMeter, Answered, Abandoned };
    PortResult ScanPort(int32_t port, const std::string &cmd);
    PortResult Abandon(const std::string &comm);
    bool OpenPort(int32_t port);
    void HandleDataReply(const std::string &line, int ack);
    // withRecords false: the item gets everything but the records (and the ketone filter's counts).
    void StoreMeterData(std::vector<std::string> &lines, bool withRecords = true);
    TMeterDataItem &CurrentItem();
    TMeterDataItem &FreshItem();
    void Post(uint32_t msg, int64_t wParam, int64_t lParam);
    void Log(const std::string &text) const { log_.WriteLine(text); }

    int ReceiveFd() const override;
    ReceiveResult ReceiveNow() override;
    bool LineEventSet() const override { return receiver_.LineEventSet(); }
    bool TakeLineEvent() override { return receiver_.TakeLineEvent(); }

    const MeterModel &model_;
    MeterDriverOptions options_;
    Tlog log_;
    TDllIni settings_;
    std::string meterId_ = "Default";
    std::string crcPair_;
    char endRecChar_ = 0x0D;
    char sepRecChar_ = 0x1E;
    MeterReceiver receiver_;
    bool busy_ = false;
    bool replyOk_ = false;
    int32_t found_ = 0;
    std::vector<int32_t> deniedPorts_;
};

// Frame of a command as it goes out: trimmed, one blank added, then ACK, check value, CR.
std::string CommandFrame(const std::string &cmd);

} // namespace vmk

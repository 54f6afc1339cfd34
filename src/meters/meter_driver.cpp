/*
 * Runs each meter operation over the port range. The constructor fills the empty options with
 * their defaults, loads the model's settings into working copies and wires the receiver.
 * RunOperation, QueryValue and RunCommand each refuse while busy, clear the receiver's lines and
 * call Execute through a guard that logs what escapes. Execute scans StartComm..EndComm, and
 * ScanPort identifies a meter on each port before sending the operation's command. During the
 * waits, ReceiveNow feeds the port's bytes into the receiver, and CheckResponse turns the reply
 * line into the driver's fields.
 */
#include "meters/meter_driver.h"

#include "meters/command_frame.h"
#include "meters/meter_settings.h"
#include "platform/app_paths.h"
#include "platform/delphi_string.h"
#include "platform/message_endpoint.h"
#include "platform/window_messages.h"

namespace vmk {

namespace {

std::string DefaultLogFolder()
{
    // An empty per-user folder gives an empty log folder, and LogFileOf then gives an empty file
    // name.
    const std::string perUser = paths::PerUserDataFolder();
    return perUser.empty() ? std::string() : perUser + "VorlenDMS/";
}

std::string LogFileOf(const MeterDriverOptions &options, const MeterModel &model)
{
    const std::string folder = options.LogFolder.empty() ? DefaultLogFolder() : options.LogFolder;
    // The folder "logs/" and base name "VMK" give "logs/VMK.log".
    return folder.empty() ? std::string() : folder + model.FileBaseName + ".log";
}

// Fills each empty option with its default, so the rest of the engine uses Port, Wait, Block and
// Poster without null checks.
MeterDriverOptions Completed(MeterDriverOptions o)
{
    if (o.ProgramFolder.empty())
        o.ProgramFolder = paths::ProgramFolder();
    if (!o.Port)
        o.Port = std::make_shared<SerialMeterPort>();
    if (!o.Wait)
        o.Wait = std::make_shared<PollMeterWait>();
    if (!o.Block)
        o.Block = std::make_shared<SharedMeterBlock>();
    if (!o.Poster)
        o.Poster = PostMessageTo;
    return o;
}

// Closes the port and clears the busy flag however an operation ends.
class OperationEnd {
public:
    OperationEnd(MeterPort &port, bool &busy) : port_(port), busy_(busy) {}
    // Runs on a normal return and while an exception unwinds, so busy_ never stays set after
    // Execute has left.
    ~OperationEnd()
    {
        port_.Close();
        busy_ = false;
    }

private:
    MeterPort &port_;
    bool &busy_;
};

} // namespace

std::string CommandFrame(const std::string &cmd)
{
    // The command " &Dx" becomes "&Dx " before AppendCrcFrame adds ACK, the check value of "&Dx "
    // and CR.
    return AppendCrcFrame(dstr::Trim(cmd) + " ");
}

// Members initialize in declaration order, so options_ is already completed when LogFileOf reads
// it; the moved-from parameter is never read.
MeterDriver::MeterDriver(const MeterModel &model, MeterDriverOptions options)
    : model_(model), options_(Completed(std::move(options))), log_(LogFileOf(options_, model))
{
    receiver_.SetDataCommand(model_.DataCommand);
    // Read progress reaches the window as WM_METER_READ_PROGRESS, with the received count in
    // wParam and the announced count in lParam.
    receiver_.SetProgress(
        [this](int32_t received, int32_t announced) { Post(WM_METER_READ_PROGRESS, received, announced); });
    // The characters and the port range below are copied from settings_, so a later change to the
    // public working copies leaves settings_ as loaded.
    settings_ = LoadSettings(options_.ProgramFolder, model_, log_);
    endRecChar_ = settings_.EndRecChar;
    sepRecChar_ = settings_.SepRecChar;
    receiver_.SetCharacters(endRecChar_, sepRecChar_);
    MaxCommNums = settings_.MaxCommNums;
    StartComm = settings_.StartComm;
    EndComm = settings_.EndComm;
    WaitTimeout = settings_.WaitTimeout;
    OpenCommDelay = settings_.OpenCommDelay;
}

MeterDriver::~MeterDriver()
{
    options_.Port->Close();
}

void MeterDriver::GetMeterData()
{
    // The second argument is the done code posted as wParam of WM_METER_DONE: 0 for a download, 1
    // for a clear, 2 for a shutdown.
    RunOperation(model_.DataCommand, 0);
}
void MeterDriver::ClearMeterData()
{
    RunOperation(model_.ClearCommand, 1);
}
void MeterDriver::ShutdownMeter()
{
    RunOperation(model_.ShutdownCommand, 2);
}

// Whatever goes wrong inside, the operation ends with its done message so that its caller is
// never left waiting for one.
void MeterDriver::RunOperation(const std::string &cmd, int doneCode)
{
    // A call made while another operation runs returns at once, with no block clear and no done
    // message.
    if (busy_)
        return;
    // The block is cleared before the scan, so a run that finds no meter leaves it empty except
    // for AppHandle.
    options_.Block->Clear();
    receiver_.Lines().clear();
    ExecuteGuarded(cmd);
    // lParam is found_: 0 when no meter answered, otherwise the last item used, from 1 to 4.
    Post(WM_METER_DONE, doneCode, found_);
}

void MeterDriver::QueryValue(const std::string &cmd, std::string &target, std::string &value)
{
    if (busy_)
        return;
    // target is emptied first, so a run in which no meter answers hands back an empty value and
    // not the previous one.
    target.clear();
    receiver_.Lines().clear();
    ExecuteGuarded(cmd);
    value = target;
}

void MeterDriver::RunCommand(const std::string &cmd)
{
    if (busy_)
        return;
    receiver_.Lines().clear();
    ExecuteGuarded(cmd);
}

// An error that escapes the scan is logged; Execute has closed the port and cleared Busy.
void MeterDriver::ExecuteGuarded(const std::string &cmd)
{
    try {
        Execute(cmd);
    } catch (const std::exception &e) {
        Log(std::string("Error: ") + e.what());
    } catch (...) {
        Log("Error");
    }
}

void MeterDriver::Execute(const std::string &cmd)
{
    // found_ and deniedPorts_ describe only this operation.
    found_ = 0;
    deniedPorts_.clear();
    busy_ = true;
    // Declared after busy_ is set, so the guard's destructor clears busy_ and closes the port on
    // every exit, including an exception out of ScanPort.
    OperationEnd end(*options_.Port, busy_);
    if (model_.LogsStepLines)
        Log(">>");
    // The 64-bit counter keeps the increment from overflowing when EndComm is INT32_MAX.
    for (int64_t port = StartComm; port <= EndComm; ++port) {
        const PortResult result = ScanPort(static_cast<int32_t>(port), cmd);
        // With ports 1..15 and a meter on port 3, the program stops after port 3, while a library
        // goes on through port 15; Abandoned always stops.
        if (result == PortResult::Abandoned || (result == PortResult::Answered && !options_.ScanAllPorts))
            break;
    }
}

// One port of the scan. The command goes only to a meter that has just answered the identify
// command here, so a wait that ends without a line (time-out, or ended from outside) never lets
// an older reply stand in for it.
MeterDriver::PortResult MeterDriver::ScanPort(int32_t port, const std::string &cmd)
{
    const std::string comm = dstr::IntToStr(port);
    // The range size is computed in 64 bits; the range 1..15 gives lParam 15.
    Post(WM_METER_PORT_PROGRESS, port, int64_t{EndComm} - StartComm + 1);
    Log("Open COMM" + comm);
    // A port that does not open counts as no meter, and the scan moves on to the next one.
    if (!OpenPort(port)) {
        Log(logword::Failure);
        if (options_.Port->OpenDenied()) {
            Log("COMM" + comm +
                ": permission denied; the user must be a member of the group that owns the port "
                "(usually \"dialout\")");
            // The denied ports are collected so that the owner can read them through DeniedPorts
            // after the operation.
            deniedPorts_.push_back(port);
        } else if (const std::string refusal = options_.Port->FolderRefusal(); !refusal.empty()) {
            Log("COMM" + comm + ": not opened, the ports folder is refused: " + refusal);
        }
        return PortResult::NoMeter;
    }
    Log(logword::Success);

    Log(logword::Send + CommandFrame(model_.IdentifyCommand));
    SendCommand(model_.IdentifyCommand);
    // WAIT_TIMEOUT means no line came within WaitTimeout ms and WAIT_OBJECT_0 means a line came;
    // any other result abandons the whole operation.
    const int identified = options_.Wait->WaitWithMessages(*this, WaitTimeout);
    if (identified == WAIT_TIMEOUT) {
        Log("COMM" + comm + logword::Timeout);
        // Error codes carry the port as lParam: 2 means no identify reply, 3 means no reply to the
        // command.
        Post(WM_METER_ERROR, 2, port);
        return PortResult::NoMeter;
    }
    if (identified != WAIT_OBJECT_0)
        return Abandon(comm);
    CheckResponse(model_.IdentifyCommand);
    // An identify line that is rejected means no meter on this port, not an abandoned scan.
    if (!replyOk_)
        return PortResult::NoMeter;

    Log(logword::Send + CommandFrame(cmd));
    SendCommand(cmd);
    // This wait is timed by ReplyWaitMs and is handed DataArrived, which ReceiveNow sets on every
    // read that brings bytes.
    const int replied = options_.Wait->WaitWithActivity(*this, options_.ReplyWaitMs, DataArrived);
    if (replied == WAIT_TIMEOUT) {
        Log("COMM" + comm + model_.ReplyTimeoutWord);
        Post(WM_METER_ERROR, 3, port);
        return PortResult::NoMeter;
    }
    if (replied != WAIT_OBJECT_0)
        return Abandon(comm);
    // A library stores at most four meters; a fifth starts again at the first item.
    if (++found_ == 5)
        found_ = 1;
    // The port counts as Answered even when CheckResponse rejects the line; replyOk_ records
    // whether the reply was accepted.
    CheckResponse(cmd);
    return PortResult::Answered;
}

MeterDriver::PortResult MeterDriver::Abandon(const std::string &comm)
{
    // Cleared so that the earlier identify success does not read as a good reply.
    replyOk_ = false;
    Log("COMM" + comm + ": wait ended without a reply, operation stopped");
    return PortResult::Abandoned;
}

bool MeterDriver::OpenPort(int32_t port)
{
    // Closing first releases the previous port of the scan before the next one is opened.
    options_.Port->Close();
    return options_.Port->Open(port);
}

void MeterDriver::SendCommand(const std::string &cmd)
{
    // StartReply runs before the write, so no reply byte can arrive ahead of it.
    receiver_.StartReply();
    try {
        // A failed write is logged and posted as error 100 without a rethrow; ScanPort goes on to
        // its wait.
        if (!options_.Port->Write(CommandFrame(cmd)))
            throw std::runtime_error("cannot write to the port");
    } catch (const std::exception &e) {
        Log(std::string("Error: ") + e.what());
        Post(WM_METER_ERROR, 100, 0);
    }
}

int MeterDriver::ReceiveFd() const
{
    return options_.Port->Fd();
}

// The port's receive event: every byte goes through the receiver, which completes lines,
// counts record separators and reports read progress.
WaitSubject::ReceiveResult MeterDriver::ReceiveNow()
{
    std::string bytes;
    // Bytes are fed even when the read reports a dead port, so what arrived before the failure
    // still counts.
    const MeterPort::ReadStatus status = options_.Port->ReadAvailable(bytes);
    const MeterReceiver::FeedResult fed = receiver_.Feed(bytes);
    if (!bytes.empty())
        DataArrived = true;
    // An overflow is reported in preference to a dead port.
    if (fed == MeterReceiver::FeedResult::Overflow) {
        Log("Reply line longer than " + dstr::IntToStr(MeterReceiver::kMaxLineBytes) + " bytes dropped");
        return ReceiveResult::Overflow;
    }
    return status == MeterPort::ReadStatus::Dead ? ReceiveResult::Dead : ReceiveResult::Ok;
}

bool MeterDriver::CheckResponse(const std::string &cmd)
{
    // Starts false, so an early return leaves the reply rejected.
    replyOk_ = false;
    try {
        const std::string line = receiver_.ReplyLine();
        if (model_.LogsStepLines)
            Log(logword::Handling + line);
        // dstr positions are 1-based: the line must begin with the three characters of the
        // command, such as "&Dx".
        if (dstr::Copy(line, 1, 3) != cmd)
            return false;
        // Pos gives the 1-based index of ACK, and 0 when the line has none.
        const int ack = dstr::Pos(ACK, line);
        if (ack == 0)
            return false;
        replyOk_ = true;
        if (cmd == model_.IdentifyCommand) {
            if (ack < 6) {
                Log(logword::Illegal + line);
                replyOk_ = false;
                return false;
            }
            // For "&Ix ABC <ACK>", ACK sits at 9; the id is Copy(5, 4) = "ABC " and trims to
            // "ABC", while the value below is Copy(5, 3) = "ABC", which stops one byte earlier.
            meterId_ = dstr::Trim(dstr::Copy(line, 5, ack - 5));
        }
        const std::string value = dstr::Trim(dstr::Copy(line, 5, ack - 6));
        if (cmd == model_.ReadClockCommand)
            meterTime_ = value;
        if (cmd == ReadTypeCommand)
            meterType_ = value;
        // A model whose range command is empty never stores a range value.
        if (*model_.RangeCommand && cmd == model_.RangeCommand)
            rangeSetting_ = value;
        // HandleDataReply throws on a reply that holds a zero byte; the handlers below catch it
        // after it has stored what describes the meter.
        if (cmd == model_.DataCommand)
            HandleDataReply(line, ack);
        return true;
    } catch (const std::exception &e) {
        Log(std::string("Error: ") + e.what());
    } catch (...) {
        Log("Error");
    }
    // Reached only through an exception. replyOk_ may already be true here, as after the data
    // handling throws, even though the function returns false.
    Post(WM_METER_ERROR, 101, 0);
    return false;
}

void MeterDriver::Post(uint32_t msg, int64_t wParam, int64_t lParam)
{
    // NotifyWnd is read at every post, so the owner may set it after construction.
    options_.Poster(NotifyWnd, msg, wParam, lParam);
}

} // namespace vmk

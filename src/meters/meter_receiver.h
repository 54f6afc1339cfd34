#pragma once

// The receiving side of a meter conversation as pure byte handling: bytes in, completed lines
// and counted record separators out. No port, no waits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vmk {

class MeterReceiver {
public:
    // A line that grows past this without a line end is dropped (see Feed).
    static constexpr size_t kMaxLineBytes = 1u << 20;

    // Called at each counted record separator with (records so far, announced count).
    using ProgressFn = std::function<void(int32_t received, int32_t announced)>;

    void SetCharacters(char endRecChar, char sepRecChar);
    void SetDataCommand(std::string dataCommand) { dataCommand_ = std::move(dataCommand); }
    void SetProgress(ProgressFn progress) { progress_ = std::move(progress); }

    // Starts a new reply: the partial line, the announced count, the separator count and the
    // line event go, so that a line that came before the command is never taken as its reply;
    // the completed lines stay, but only lines completed from now on are the reply's.
    void StartReply();

    enum class FeedResult { Ok, Overflow };
    // Takes received bytes. Each line end completes a line and sets the line event. Overflow:
    // the current line passed kMaxLineBytes; it is dropped, and so is the rest of it up to its
    // line end, which then completes nothing.
    FeedResult Feed(const std::string &bytes);

    // The line event: set at every line end, auto-reset by TakeLineEvent.
    bool LineEventSet() const { return lineEvent_; }
    bool TakeLineEvent();

    std::vector<std::string> &Lines() { return lines_; }
    // The last line completed since StartReply; empty when none was.
    std::string ReplyLine() const;
    const std::string &RxBuffer() const { return rxBuffer_; }
    int32_t AnnouncedTotal() const { return announcedTotal_; }
    void SetAnnouncedTotal(int32_t value) { announcedTotal_ = value; }
    int32_t Received() const { return received_; }

private:
    void TakeByte(char c);
    void CountSeparator();

    char endRecChar_ = 0x0D;
    char sepRecChar_ = 0x1E;
    std::string dataCommand_;
    ProgressFn progress_;
    std::string rxBuffer_;
    std::vector<std::string> lines_;
    size_t linesBeforeReply_ = 0;
    bool lineEvent_ = false;
    bool dropping_ = false;
    int32_t announcedTotal_ = 0;
    int32_t received_ = 0;
};

} // namespace vmk

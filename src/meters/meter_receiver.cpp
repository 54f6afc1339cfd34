/*
 * Splits received bytes into lines at the end character, counts separators to report record
 * progress, and drops lines that grow too long. StartReply marks where a reply's lines begin; Feed
 * passes each byte to TakeByte, which completes lines and hands separators to CountSeparator.
 */
#include "meters/meter_receiver.h"

#include "platform/delphi_string.h"

namespace vmk {

void MeterReceiver::SetCharacters(char endRecChar, char sepRecChar)
{
    endRecChar_ = endRecChar;
    sepRecChar_ = sepRecChar;
}

void MeterReceiver::StartReply()
{
    rxBuffer_.clear();
    linesBeforeReply_ = lines_.size();
    lineEvent_ = false;
    dropping_ = false;
    announcedTotal_ = 0;
    received_ = 0;
}

std::string MeterReceiver::ReplyLine() const
{
    return lines_.size() > linesBeforeReply_ ? lines_.back() : std::string();
}

bool MeterReceiver::TakeLineEvent()
{
    const bool was = lineEvent_;
    lineEvent_ = false;
    return was;
}

MeterReceiver::FeedResult MeterReceiver::Feed(const std::string &bytes)
{
    FeedResult result = FeedResult::Ok;
    for (const char c : bytes) {
        if (dropping_) {
            if (c == endRecChar_)
                dropping_ = false;
            continue;
        }
        TakeByte(c);
        // Checked after every byte, so the buffer never holds more than kMaxLineBytes + 1 bytes.
        // The end character stops the dropping but is itself discarded.
        if (rxBuffer_.size() > kMaxLineBytes) {
            rxBuffer_.clear();
            rxBuffer_.shrink_to_fit();
            dropping_ = true;
            result = FeedResult::Overflow;
        }
    }
    return result;
}

void MeterReceiver::TakeByte(char c)
{
    rxBuffer_ += c;
    if (c == endRecChar_) {
        lines_.push_back(std::move(rxBuffer_));
        rxBuffer_.clear();
        lineEvent_ = true;
    }
    // A separator counts only when the current line is longer than five bytes. This check follows
    // the line-end handling, so a separator that is also the end character finds an empty buffer
    // and is not counted.
    if (c == sepRecChar_ && rxBuffer_.size() > 5)
        CountSeparator();
}

// The first counted separator of a data reply ends its header, which announces the count.
void MeterReceiver::CountSeparator()
{
    // The header's own separator is counted as well, hence received_ - 1: at the header the
    // progress reports 0 records.
    ++received_;
    if (received_ == 1 && dataCommand_.size() >= 3 && rxBuffer_.compare(0, 3, dataCommand_, 0, 3) == 0) {
        const int len = static_cast<int>(rxBuffer_.size());
        // Takes the text from the fourth character, after the three command characters, to the end
        // and trims it; text that is no number gives 100.
        const std::string count = dstr::Trim(dstr::Copy(rxBuffer_, 4, len - 4));
        announcedTotal_ = dstr::StrToIntDef(count, 100);
    }
    if (progress_)
        progress_(received_ - 1, announcedTotal_);
}

} // namespace vmk

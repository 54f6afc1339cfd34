// The data reply handling of the driver engine: cutting the reply into records, the check
// values, and filling the meter's item of the block.

#include "meters/command_frame.h"
#include "meters/meter_driver.h"
#include "meters/record_conversion.h"
#include "platform/delphi_string.h"

#include <cstring>
#include <stdexcept>

namespace vmk {

namespace {

// Copies at most size - 1 bytes so that a zero byte always follows; the rest stays as it is.
template <size_t N>
void PutText(char (&field)[N], const std::string &text)
{
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

} // namespace

TMeterDataItem &MeterDriver::CurrentItem()
{
    TMeterShareData *block = options_.Block->Block();
    if (!block)
        throw std::runtime_error("the shared meter block is not mapped");
    if (found_ < 1 || found_ > options_.Block->ItemCount())
        throw std::runtime_error("no block item for meter " + dstr::IntToStr(found_));
    return block->MeterItems[found_ - 1];
}

// A library's fifth meter goes into the first item again: nothing of the meter stored there
// before may stay behind the new texts, and a conversion that fails must leave no records.
TMeterDataItem &MeterDriver::FreshItem()
{
    TMeterDataItem &item = CurrentItem();
    std::memset(&item, 0, sizeof item);
    return item;
}

// A zero byte has no place in a meter's reply, and its check value does not see it: the block's
// texts end at it, so a record would be stored cut short and the records behind it lost. Such a
// reply is refused as garbled, like one whose records do not convert: the item keeps what
// describes the meter and the reply, but none of its records.
void MeterDriver::HandleDataReply(const std::string &line, int ack)
{
    const bool garbled = line.find('\0') != std::string::npos;
    const int sep = dstr::Pos(sepRecChar_, line);
    if (sep == 0) {
        FreshItem();
        options_.Block->Block()->MeterCount = found_;
    } else {
        const std::string computed = CrcStr(dstr::Copy(line, 1, ack - 1));
        crcPair_ = dstr::Copy(line, ack + 1, static_cast<int>(line.size())) + computed;
        std::vector<std::string> &lines = receiver_.Lines();
        lines = SplitStr(dstr::Copy(line, sep + 1, ack - 2 - sep), sepRecChar_);
        StoreMeterData(lines, !garbled);
    }
    PutText(CurrentItem().MeterID, meterId_);
    if (garbled)
        throw std::runtime_error("the reply holds a zero byte and is refused as garbled");
}

void MeterDriver::StoreMeterData(std::vector<std::string> &lines, bool withRecords)
{
    if (found_ <= 0)
        return;
    TMeterDataItem &item = FreshItem();
    options_.Block->Block()->MeterCount = found_;
    // The ketone filter counts the readings it keeps, so its counts follow the conversion.
    const bool countsFirst = !model_.KetoneFilter;
    if (countsFirst) {
        item.TotalRecords = receiver_.AnnouncedTotal();
        item.ReceivedRecords = receiver_.Received() - 1;
    }
    item.FieldCount = kRecordFieldCount;
    item.EndRecChar = endRecChar_;
    item.SepRecChar = sepRecChar_;
    PutText(item.MeterID, meterId_);
    PutText(item.CRCCheck, crcPair_);
    PutText(item.FieldNames, kRecordFieldNames);
    if (!withRecords)
        return;
    ParseRecords(lines);
    if (!countsFirst) {
        item.TotalRecords = receiver_.AnnouncedTotal();
        item.ReceivedRecords = receiver_.Received() - 1;
    }
    const RecordText records = JoinRecordLines(lines, sizeof item.Records);
    std::memcpy(item.Records, records.Text.data(), records.Text.size());
    if (records.DroppedLines > 0)
        Log("Records full: " + dstr::IntToStr(records.DroppedLines) + " lines not stored");
}

void MeterDriver::ParseRecords(std::vector<std::string> &lines)
{
    if (model_.KetoneFilter) {
        int32_t announced = receiver_.AnnouncedTotal();
        try {
            ConvertRecordsKetone(lines, options_.RecordSeconds, announced);
        } catch (...) {
            receiver_.SetAnnouncedTotal(announced);
            throw;
        }
        receiver_.SetAnnouncedTotal(announced);
        return;
    }
    ConvertRecords(lines, model_.Records, options_.RecordSeconds);
}

} // namespace vmk

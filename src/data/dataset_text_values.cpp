/*
 * Value converts a column's texts into cells, handing back the last cell for a repeated text and
 * caching up to kKept conversions in seen_, until a quarter or fewer of the first kTrial lookups
 * hit.
 */
#include "data/dataset_text_values.h"

namespace vmk {

const DatasetCell &ColumnTextValues::Value(FieldType type, std::string_view text, const QTimeZone &zone)
{
    if (lastValid_ && lastText_ == text)
        return last_;
    lastText_.assign(text);
    lastValid_ = true;
    if (keep_) {
        ++lookups_;
        if (const auto it = seen_.find(lastText_); it != seen_.end()) {
            ++found_;
            last_ = it->second;
            return last_;
        }
        // Texts that seldom come again cost more to keep than to convert.
        if (lookups_ == kTrial && found_ * 4 < lookups_) {
            keep_ = false;
            seen_.clear();
        }
    }
    last_ = FieldCellFromText(type, text, zone);
    if (keep_ && seen_.size() < kKept)
        seen_.emplace(lastText_, last_);
    return last_;
}

} // namespace vmk

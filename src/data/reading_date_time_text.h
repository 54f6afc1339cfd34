#pragma once

// The texts of a stored reading's date and time, made one way for every list that shows them: the
// data list, the printed list and the spreadsheet export. They are made from the stored date and
// wall-clock time, so no local date-time is made for a reading, and a time the local clock
// skipped keeps the text it was stored with.

#include "core/globals.h"
#include "data/wall_clock.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

namespace vmk {

class ReadingDateTimeText {
public:
    // Dates as the program writes them, "YYYY-MM-DD".
    ReadingDateTimeText() = default;
    // Dates in format (the program's format letters, core/date_format.h) with settings' date
    // separator.
    ReadingDateTimeText(const QString &format, const TFormatSettings &settings);

    // The date's text; the last one is kept, as the readings of a day follow each other.
    QString Date(const QDate &date);
    // The text of the date and time in the format given (time letters included); the date's own
    // text for the program's form.
    QString DateTime(const WallClock &at) const;
    // "hh:mm:ss" with the program's time separator, the long time form every list shows; empty
    // for an invalid time.
    static QString Time(const QTime &time);
    // The date and wall-clock time a dataset value holds: a date-time's own, a date at midnight,
    // a time on the day zero, a "YYYY-MM-DD[ hh:mm:ss]" text read as it stands; nothing for
    // anything else.
    static std::optional<WallClock> Of(const QVariant &value);

private:
    QString format_;
    // Given with a format; none for the program's own form, which a printed list asks for on
    // every row, so that making one costs nothing.
    std::optional<TFormatSettings> settings_;
    QDate lastDate_;
    QString lastText_;
};

} // namespace vmk

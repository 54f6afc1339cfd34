#include "data/time_slots.h"

namespace vmk {

const SlotHours kDefaultSlotStarts = {6, 9, 11, 13, 16, 19, 22};

namespace {

int ParseHourText(const QString &digits, const QString &whole)
{
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok || digits.trimmed() != digits)
        throw SlotTextError("'" + whole.toStdString() + "' holds no valid hour");
    return value;
}

} // namespace

int SlotHour(const QString &text)
{
    return ParseHourText(text.size() > 3 ? text.chopped(3) : QString(), text);
}

int SlotHourOrZero(const QString &text)
{
    try {
        return SlotHour(text);
    } catch (const SlotTextError &) {
        return 0;
    }
}

int HourBeforeColon(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return ParseHourText(colon > 0 ? text.left(colon) : QString(), text);
}

int NextHour(int &hour)
{
    hour = hour >= 23 ? 0 : hour + 1;
    return hour;
}

int PrevHour(int &hour)
{
    hour = hour <= 0 ? 23 : hour - 1;
    return hour;
}

QString SlotStartText(int hour)
{
    return QString::number(hour) + QStringLiteral(":00");
}

QString SlotEndText(int hour)
{
    return QString::number(hour) + QStringLiteral(":59");
}

SlotHours SlotEnds(const SlotHours &starts)
{
    SlotHours ends{};
    for (int i = 0; i < kSlotCount; ++i) {
        int end = starts[(i + 1) % kSlotCount];
        ends[i] = PrevHour(end);
    }
    return ends;
}

void PushNeighbourSlots(SlotHours &starts, int k, bool down)
{
    int cur = starts[k];
    for (int step = 1; step < kSlotCount; ++step) {
        if (!down) {
            int &next = starts[(k + step) % kSlotCount];
            const int d = cur - next;
            // Also across midnight: a neighbour up to 11 hours behind counts as reached.
            if (!((d >= 0 && d < 12) || d < -12))
                break;
            cur = NextHour(next);
        } else {
            int &prev = starts[(k - step + kSlotCount) % kSlotCount];
            const int e = prev - cur;
            // The backward walk has no wrap-around case: a negative distance always stops it.
            if (!(e >= 0 && e < 12))
                break;
            cur = PrevHour(prev);
        }
    }
}

int SlotOfHour(int hour, const SlotHours &starts, const SlotHours &ends)
{
    for (int i = 0; i < kSlotCount; ++i) {
        const int s = starts[i];
        const int e = ends[i];
        if ((s <= hour && hour <= e) || (s > e && (hour >= s || hour <= e)))
            return i + 1;
    }
    return kNoSlot;
}

} // namespace vmk

#pragma once

// The seven meal-time slots of a patient's day. A slot runs from its start hour to one hour
// before the next slot's start (Night wraps to Before Breakfast). These routines work on plain
// hours; the patient page's fourteen edits are their working copy.

#include <QString>
#include <QVariant>

#include <array>
#include <stdexcept>

namespace vmk {

class SqliteDb;

constexpr int kSlotCount = 7;
// Slot number of a time that no slot contains.
constexpr int kNoSlot = 8;

using SlotHours = std::array<int, kSlotCount>;

// 6, 9, 11, 13, 16, 19, 22.
extern const SlotHours kDefaultSlotStarts;

// A slot text that does not hold an hour (an empty page, data written by another program).
class SlotTextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// "6:00" -> 6: the text without its last three characters as an integer; throws SlotTextError.
int SlotHour(const QString &text);
// As SlotHour, 0 when the rest is not an integer.
int SlotHourOrZero(const QString &text);
// The integer before the first ":" ("8:59" -> 8); throws SlotTextError.
int HourBeforeColon(const QString &text);

// One hour later (23 -> 0) or earlier (0 -> 23), in place; answers the new value.
int NextHour(int &hour);
int PrevHour(int &hour);

// "6:00" and "8:59".
QString SlotStartText(int hour);
QString SlotEndText(int hour);

// End hour of every slot: the next slot's start minus one, 0 - 1 giving 23.
SlotHours SlotEnds(const SlotHours &starts);

// Pushes the neighbours of slot k after its start moved (down: moved earlier). Walking away from
// k, a neighbour is moved one hour on while it lies at or up to 11 hours behind the moving start;
// the first one that does not stops the walk. Moving a start away never pulls a neighbour.
void PushNeighbourSlots(SlotHours &starts, int k, bool down);

// Slot number 1 to 7 of an hour: the first slot whose hours contain it (a slot whose start lies
// after its end runs over midnight), or kNoSlot. A reading without a time has hour -1.
int SlotOfHour(int hour, const SlotHours &starts, const SlotHours &ends);

// Gives every reading of the patient the slot of its time under the given hours, in one
// statement, so that it runs inside its caller's transaction and costs no commit per reading.
// A time is read as a reading's field reads it; a stored text that is no time fails the whole
// statement (DatabaseError) and changes nothing. Answers the number of readings.
int ReslotPatientReadings(SqliteDb &db, const QVariant &patientId, const SlotHours &starts, const SlotHours &ends);

} // namespace vmk

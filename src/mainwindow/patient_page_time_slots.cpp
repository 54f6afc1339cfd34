/*
 * Builds the time slot group box with one row per slot: a label, a read-only start edit, a hidden
 * up/down button, a hidden dash and a read-only end edit. The up/down buttons and the restore
 * button change start hours in the edits. AdjustTimeSlots then reads every start, lets
 * PushNeighbourSlots move the other slots, and rewrites the starts together with the ends from
 * SlotEnds. The edits are the only place the hours are kept. ReadSlotTimes parses them both to
 * find a time's slot and to re-slot a patient's stored readings in the database.
 */
#include "data/data_module.h"
#include "data/schema.h"
#include "mainwindow/frm_main.h"
#include "widgets/control_align.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace vmk {

void TFrmMain::BuildTimeSlotBox()
{
    GPTimeSlot = NewGroupBox(Page3, "GPTimeSlot", "Time Slot", QRect(615, 66, 383, 438), QStringLiteral("61113873"));
    const struct {
        Label *&label;
        const char *labelName;
        const char *caption;
        UpDownButton *&spin;
        const char *spinName;
    } rows[kSlotCount] = {
        {lblBeforeBreakfast, "lblBeforeBreakfast", "Before Breakfast:", spinBfBreakfast, "spinBfBreakfast"},
        {lblAfBreakfastStart, "lblAfBreakfastStart", "After Breakfast:", spinAfBreakfast, "spinAfBreakfast"},
        {lblBeforeLunch, "lblBeforeLunch", "Before Lunch:", spinBfLunch, "spinBfLunch"},
        {lblAfLunch, "lblAfLunch", "After Lunch:", spinAfLunch, "spinAfLunch"},
        {lblBfDinner, "lblBfDinner", "Before Dinner:", spinBfDinner, "spinBfDinner"},
        {lblAfDinner, "lblAfDinner", "After Dinner:", spinAfDinner, "spinAfDinner"},
        {lblNight, "lblNight", "Night:", spinNight, "spinNight"},
    };
    for (int r = 0; r < kSlotCount; ++r) {
        // A two-digit row code goes into each control's help keyword. Row r gives 10r+9, so row 0
        // gives "09" and row 6 gives "69".
        const QString top = QStringLiteral("%1").arg(10 * r + 9, 2, 10, QLatin1Char('0'));
        // Rows are 44 pixels apart starting at y=39, so the seventh row sits at y=303.
        const int y = 39 + 44 * r;
        const auto &row = rows[r];
        row.label = NewLabel(GPTimeSlot, row.labelName, row.caption, QPoint(8, y + 4),
                             QStringLiteral("02") + top + QStringLiteral("0000"));

        QLineEdit *start = NewEdit(GPTimeSlot, "", QRect(176, y, 69, 24));
        start->setObjectName(QStringLiteral("edtTimeSlotStart%1").arg(r));
        SetHelpKeyword(start, QStringLiteral("46") + top + QStringLiteral("1800"));
        edtTimeSlotStart[r] = start;
        row.label->setBuddy(start);

        // The row index is handed to the button, and spinBfBreakfastClick takes the row back from
        // its Tag().
        row.spin = new UpDownButton(r, GPTimeSlot);
        row.spin->setObjectName(QLatin1String(row.spinName));
        row.spin->setGeometry(245, y, 17, 24);
        SetHelpKeyword(row.spin, QStringLiteral("64") + top + QStringLiteral("0000"));
        // Shown again at creation; hidden as the form describes them.
        row.spin->hide();

        Label *dash = NewLabel(GPTimeSlot, "", "-", QPoint(268, y + 4));
        dash->setObjectName(QStringLiteral("lblTo%1").arg(r + 1));
        SetHelpKeyword(dash, QStringLiteral("70") + top + QStringLiteral("0000"));
        dash->hide();
        lblTo[r] = dash;

        QLineEdit *end = NewEdit(GPTimeSlot, "", QRect(283, y, 69, 24));
        end->setObjectName(QStringLiteral("edtTimeSlotEnd%1").arg(r));
        SetHelpKeyword(end, QStringLiteral("74") + top + QStringLiteral("1800"));
        edtTimeSlotEnd[r] = end;

        for (QLineEdit *edit : {start, end}) {
            edit->setReadOnly(true);
            edit->setAlignment(Qt::AlignRight);
        }
        UpDownButton *spin = row.spin;
        // All seven buttons share one handler, which tells them apart by tag.
        connect(spin, &UpDownButton::Clicked, this, [this, spin](bool down) { spinBfBreakfastClick(spin, down); });
    }
    btnRestoreTimeSlotOuter = NewFramedButton(GPTimeSlot, "btnRestoreTimeSlot", "Restore Default",
                                              QRect(8, 370, 140, 30), btnRestoreTimeSlot);
    // Kept under the last row, which moves with the box's height.
    SetBottomAnchor(btnRestoreTimeSlotOuter, 42);
    connect(btnRestoreTimeSlot, &QPushButton::clicked, this, &TFrmMain::btnRestoreTimeSlotClick);
}

std::array<UpDownButton *, kSlotCount> TFrmMain::SlotSpins() const
{
    // This order must match the order of the rows and of edtTimeSlotStart, because both are
    // indexed by slot.
    return {spinBfBreakfast, spinAfBreakfast, spinBfLunch, spinAfLunch, spinBfDinner, spinAfDinner, spinNight};
}

std::array<Label *, kSlotCount> TFrmMain::SlotLabels() const
{
    // The labels follow the same slot order as SlotSpins and the edit arrays.
    return {lblBeforeBreakfast, lblAfBreakfastStart, lblBeforeLunch, lblAfLunch, lblBfDinner, lblAfDinner, lblNight};
}

int TFrmMain::SlotHour(const QString &text) const
{
    return vmk::SlotHour(text);
}

int TFrmMain::NextHour(int &hour) const
{
    return vmk::NextHour(hour);
}

int TFrmMain::PrevHour(int &hour) const
{
    return vmk::PrevHour(hour);
}

void TFrmMain::spinBfBreakfastClick(UpDownButton *sender, bool down)
{
    PatientChanged = true;
    const int k = sender->Tag();
    // The clicked row's start is read, moved one hour back or forward through the reference, and
    // written back. The neighbouring slots are adjusted afterwards.
    int h = SlotHour(edtTimeSlotStart[k]->text());
    if (down)
        PrevHour(h);
    else
        NextHour(h);
    edtTimeSlotStart[k]->setText(SlotStartText(h));
    AdjustTimeSlots(k, down);
}

void TFrmMain::ReadSlotStarts(SlotHours &starts) const
{
    for (int i = 0; i < kSlotCount; ++i)
        starts[i] = SlotHour(edtTimeSlotStart[i]->text());
}

void TFrmMain::WriteSlotTimes(const SlotHours &starts)
{
    // The ends are computed from the adjusted starts before any edit is rewritten.
    const SlotHours ends = SlotEnds(starts);
    for (int i = 0; i < kSlotCount; ++i)
        edtTimeSlotStart[i]->setText(SlotStartText(starts[i]));
    for (int i = 0; i < kSlotCount; ++i)
        edtTimeSlotEnd[i]->setText(SlotEndText(ends[i]));
}

void TFrmMain::AdjustTimeSlots(int slot, bool down)
{
    SlotHours starts{};
    ReadSlotStarts(starts);
    PushNeighbourSlots(starts, slot, down);
    WriteSlotTimes(starts);
}

void TFrmMain::btnRestoreTimeSlotClick()
{
    PatientChanged = true;
    for (int i = 0; i < kSlotCount; ++i)
        edtTimeSlotStart[i]->setText(SlotStartText(kDefaultSlotStarts[i]));
    // All default starts are written first. Slot 0 with down set to false is then used as the
    // origin from which the neighbours are pushed.
    AdjustTimeSlots(0, false);
    btnRestoreTimeSlot->setFocus();
}

void TFrmMain::ReadSlotTimes(SlotHours &starts, SlotHours &ends) const
{
    for (int i = 0; i < kSlotCount; ++i) {
        // Unlike ReadSlotStarts, both the start and the end edits are read with HourBeforeColon.
        starts[i] = HourBeforeColon(edtTimeSlotStart[i]->text());
        ends[i] = HourBeforeColon(edtTimeSlotEnd[i]->text());
    }
}

int TFrmMain::SlotOfTime(const QDateTime &time) const
{
    SlotHours starts{};
    SlotHours ends{};
    ReadSlotTimes(starts, ends);
    return SlotOfHour(time.time().hour(), starts, ends);
}

void TFrmMain::RecalcSlotTypes(const QString &patientId)
{
    SlotHours starts{};
    SlotHours ends{};
    ReadSlotTimes(starts, ends);
    // Stored readings are re-slotted with the hours shown in the edits, which need not have been
    // saved yet.
    ReslotPatientReadings(DM->adoConn, patientId, starts, ends);
}

} // namespace vmk

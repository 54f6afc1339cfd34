/*
 * Keeps the report page's From/To date range. The preset combo fills both date edits, leaving a
 * date edit checks it and refreshes the reports, and CheckDateRange checks both dates before
 * printing. Every parse goes through TryStrToDate after SetFixedDateFormats. LastBadDateText is
 * shared by both edits, so repeated exits with the same bad text raise one message.
 */
#include "core/clock.h"
#include "core/date_format.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "mainwindow/frm_main.h"
#include "widgets/date_edit.h"
#include "widgets/form_controls.h"

#include <QComboBox>
#include <QToolButton>

namespace vmk {

namespace {

// Valid report dates lie from 1900-01-01 to 2999-12-31 (day numbers counted from 1899-12-30).
constexpr qint64 kFirstInvalidDay = 1;
constexpr qint64 kLastInvalidDay = 401769;

QString DateText(const DateEdit *edit)
{
    return edit->Date().toString(QLatin1String(DateEdit::kDateFormat));
}

QString NotValidText(const DateEdit *edit)
{
    return edit->text() + QLatin1Char(' ') + GetLangStr("is not a valid date!");
}

} // namespace

void TFrmMain::cboData_DateRangeChange()
{
    // Index -1 while the combo has no selection leaves both dates unchanged.
    const int preset = cboData_DateRange->currentIndex();
    if (preset < 0)
        return;
    const QDateTime now = ClockNow();
    const QDate today = now.date();
    // Preset 7 is the custom range: both edits become editable and keep their dates.
    if (preset == 7) {
        cboData_DateFrom->setEnabled(true);
        cboData_DateTo->setEnabled(true);
        RefreshReports();
        cboData_DateFrom->setFocus();
        return;
    }
    cboData_DateFrom->setEnabled(false);
    cboData_DateTo->setEnabled(false);
    if (preset <= 1) {
        // Presets 0 and 1 take a date stored on CurrentOperator through a reference. An invalid or
        // not-yet-past date is replaced with yesterday and written back.
        QDateTime &stored = preset == 0 ? CurrentOperator.FirstTransferDate : CurrentOperator.LastRecordDate;
        if (!stored.isValid() || !(stored < now))
            stored = now.addDays(-1);
        cboData_DateFrom->SetDate(stored.date());
    } else {
        static const int days[] = {7, 14, 30, 60, 90};
        // Presets 2 to 6 step back by the table; std::min sends any higher index to the 90-day
        // entry. For example, preset 4 gives days[2] = 30, so From is today minus 30.
        cboData_DateFrom->SetDate(today.addDays(-days[std::min(preset, 6) - 2]));
    }
    cboData_DateTo->SetDate(today);
    RefreshReports();
}

bool TFrmMain::IsValidReportDate(const QString &text, QDate &value) const
{
    SetFixedDateFormats();
    if (!TryStrToDate(text, value))
        return false;
    const qint64 day = QDate(1899, 12, 30).daysTo(value);
    // Both bounds are strict, so the constants themselves are rejected. For example, 1899-12-31 is
    // day 1 and fails.
    return day > kFirstInvalidDay && day < kLastInvalidDay;
}

void TFrmMain::FixDateEditMasks()
{
    cboData_DateFrom->RepairMask();
    cboData_DateTo->RepairMask();
}

bool TFrmMain::CheckDateRange()
{
    SetFixedDateFormats();
    FixDateEditMasks();
    // Focus is moved to the bad edit only while the report page is shown.
    const bool shown = MainPage->currentIndex() == kReportPage;
    QDate to, from;
    // To is checked before From, then their order; only the first problem found is reported.
    if (!IsValidReportDate(DateText(cboData_DateTo), to)) {
        ShowErrorMsg(NotValidText(cboData_DateTo));
        if (shown)
            cboData_DateTo->setFocus();
        return false;
    }
    if (!IsValidReportDate(DateText(cboData_DateFrom), from)) {
        ShowErrorMsg(NotValidText(cboData_DateFrom));
        if (shown)
            cboData_DateFrom->setFocus();
        return false;
    }
    if (from > to) {
        ShowErrorMsg(QStringLiteral("StartDate should be before EndDate!"));
        if (shown)
            cboData_DateTo->setFocus();
        return false;
    }
    return true;
}

void TFrmMain::cboData_DateFromExit()
{
    DateEditExit(cboData_DateFrom, cboData_DateTo, true);
}

void TFrmMain::cboData_DateToExit()
{
    DateEditExit(cboData_DateTo, cboData_DateFrom, false);
}

// fromAfterTo always compares From against To, whichever edit was left.
void TFrmMain::DateEditExit(DateEdit *left, DateEdit *other, bool leftIsFrom)
{
    SetFixedDateFormats();
    QDate leftDate;
    if (!IsValidReportDate(DateText(left), leftDate)) {
        // One box per bad text, however often the edit is left with it.
        if (left->text() != LastBadDateText) {
            ShowErrorMsg(NotValidText(left));
            LastBadDateText = left->text();
        }
        left->setFocus();
        return;
    }
    QDate otherDate;
    // If the other edit's text does not parse, the reports are not refreshed and nothing is shown.
    if (!TryStrToDate(DateText(other), otherDate))
        return;
    const bool fromAfterTo = leftIsFrom ? leftDate > otherDate : otherDate > leftDate;
    if (fromAfterTo) {
        if (left->text() != LastBadDateText) {
            ShowErrorMsg(QStringLiteral("StartDate should be before EndDate!"));
            LastBadDateText = left->text();
        }
        left->setFocus();
        return;
    }
    RefreshReports();
}

void TFrmMain::DoDateEditString()
{
    const QStringList hints{GetLangStr("Previous Year"), GetLangStr("Previous Month"), GetLangStr("Next Month"),
                            GetLangStr("Next Year")};
    // The same four hints, in previous year, previous month, next month, next year order, go to
    // the date of birth edit too.
    for (DateEdit *edit : {edtDateOfBirth, cboData_DateFrom, cboData_DateTo}) {
        edit->SetCalendarHints(hints);
        edit->CalendarButton()->setAccessibleName(GetLangStr("Calendar"));
    }
}

} // namespace vmk

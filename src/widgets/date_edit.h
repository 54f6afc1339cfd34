#pragma once

// A date typed as "YYYY-MM-DD" into a masked edit, or picked from a calendar that drops down from
// the button at its right, which Tab reaches, or by F4 or Alt+Down in the text. The typed text may be no date at all
// (such as 2012-13-45): the pages that use it check it themselves.

#include <QDate>
#include <QLineEdit>
#include <QStringList>

class QCalendarWidget;
class QToolButton;

namespace vmk {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr char kDateFormat[] = "yyyy-MM-dd";
    static constexpr char kEditMask[] = "0000-00-00; ";

    explicit DateEdit(QWidget *parent = nullptr);

    // The date of the text, invalid when the text is no date. The text is kept as typed: a text
    // that is no date stays on show until the user or SetDate changes it.
    QDate Date() const;
    void SetDate(const QDate &date);
    QDate MaxDate() const { return maxDate_; }
    void SetMaxDate(const QDate &date);
    // Hints of the calendar's previous-year, previous-month, next-month and next-year steps.
    void SetCalendarHints(const QStringList &hints);
    QStringList CalendarHints() const { return hints_; }
    QToolButton *CalendarButton() const { return button_; }
    void ShowCalendar();
    // Puts the edit mask back when something replaced it, keeping the date.
    void RepairMask();

signals:
    // A date was picked in the calendar (typing one signals nothing).
    void DateAccepted(const QDate &date);
    // The focus moved on to another control of the same window (delivered after the move).
    void Exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Picked(const QDate &date);
    // Signals Exited when the focus left the text or its button (from) for another control.
    void NoteFocusOut(QWidget *from, QFocusEvent *event);

    QToolButton *button_;
    QWidget *popup_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
    QDate maxDate_;
    QStringList hints_;
};

} // namespace vmk

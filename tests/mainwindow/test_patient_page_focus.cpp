/*
 * Drives the main window's patient page with key and mouse events sent straight to the focused
 * widget, as the window system would deliver them. The tests check that Tab reaches every button,
 * that slot arrows and Cancel respond to Space, and that each control's accessible name matches
 * the label beside it. The PatientPageFocus fixture activates the window and opens the page before
 * each test, then clears the recorded message boxes so each test sees only its own.
 * FocusWithTargets fills the three target edits, marks the page changed and parks the focus in one
 * edit. Other tests cover the low/high order check on a focus leave, the unit label's width, the
 * target edits' colour, decimal entry and name matching that ignores case beyond ASCII.
 */
#include "main_window_fixture.h"

#include "data/time_slots.h"
#include "widgets/date_edit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QStyle>

using namespace vmk;
using vmk::test::MainWindowTest;

namespace {

// Patient passed to ShowPatientOnForm by the tests that need the page filled from a stored
// patient.
constexpr char kHome[] = "Home,Home";

// The patient page of a shown, active window with the focus in a target edit.
class PatientPageFocus : public MainWindowTest {
protected:
    // Activating the window first lets focus changes arrive as they would in a real window.
    // processEvents lets the page switch settle before the boxes recorded while opening it are
    // cleared.
    PatientPageFocus()
    {
        QApplication::setActiveWindow(&w());
        w().btnPatientClick();
        QCoreApplication::processEvents();
        ui->boxes.clear();
    }
    // Texts of the message boxes recorded since the last clear, in the order they were shown;
    // empty when none was shown.
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto &box : ui->boxes)
            texts << box.text;
        return texts;
    }
    // Both changed flags are set so the page treats the targets as unsaved edits, as typing would.
    // Boxes are cleared only after the focus has arrived, so any box caused by the focus move
    // itself does not count. The test fails here if the edit cannot take the focus.
    void FocusWithTargets(QLineEdit *edit, const char *high, const char *low, const char *hypo)
    {
        w().edtRangeHigh->setText(QLatin1String(high));
        w().edtRangeLow->setText(QLatin1String(low));
        w().edtRangeHypo->setText(QLatin1String(hypo));
        w().PatientChanged = true;
        w().RangeChanged = true;
        edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(edit->hasFocus());
        ui->boxes.clear();
    }
    // Presses a key as the window system delivers it: to the control with the focus.
    static void PressKey(int key)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        // Space carries its character so widgets that act on the typed text see it; other keys
        // send only their key code.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier,
                          key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    }
    // Presses Tab until target has the focus; whether it came.
    static bool TabTo(const QWidget *target)
    {
        // The cap of 200 presses stops an endless loop when the focus cycle never includes the
        // target; the result is then false.
        for (int i = 0; i < 200 && QApplication::focusWidget() != target; ++i)
            PressKey(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // Names a control in failure messages by its nearest named ancestor plus its own class,
    // because an arrow button may have no name of its own. For example, an unnamed arrow inside a
    // widget named X reads as "X" followed by the arrow's class.
    static std::string Describe(const QWidget *control)
    {
        const QWidget *named = control;
        while (named && named->objectName().isEmpty())
            named = named->parentWidget();
        return (named ? named->objectName() : QString()).toStdString() + " " + control->metaObject()->className();
    }
    static void Click(QWidget *button)
    {
        // Press and release land at the same centre point inside the button, so the pair counts as
        // a click.
        const QPoint centre = button->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &release);
        QCoreApplication::processEvents();
    }
};

// The page's buttons: Save, Cancel, both Restore Default and the slots' up and down arrows.
std::vector<QAbstractButton *> PageButtons(TFrmMain &w)
{
    // Four fixed buttons plus two arrows per slot spin; the 18 the first test expects means seven
    // spins.
    std::vector<QAbstractButton *> buttons{w.btnSavePatient, w.btnCancelPatient, w.btnRangeRestore,
                                           w.btnRestoreTimeSlot};
    for (UpDownButton *spin : w.SlotSpins()) {
        buttons.push_back(spin->UpArrow());
        buttons.push_back(spin->DownArrow());
    }
    return buttons;
}

TEST_F(PatientPageFocus, TabReachesEveryButtonOfThePageAndAClickLeavesTheFocusInTheEdit)
{
    w().edtFirstName->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QSet<QWidget *> reached;
    // Tabs from the first name edit and collects each widget the focus lands on. The loop stops
    // early if no widget of the application holds the focus any more.
    for (int i = 0; i < 200 && QApplication::focusWidget(); ++i) {
        PressKey(Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    const std::vector<QAbstractButton *> buttons = PageButtons(w());
    ASSERT_EQ(buttons.size(), 18u);
    for (QAbstractButton *button : buttons)
        EXPECT_TRUE(reached.contains(button)) << Describe(button);

    // A slot arrow moves the hour without taking the focus from the edit.
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{w().spinBfBreakfast->UpArrow(), w().spinNight->DownArrow()}) {
        // The focus goes back into the edit before each click, so each arrow starts from the same
        // state.
        w().edtFirstName->setFocus();
        QCoreApplication::processEvents();
        Click(button);
        EXPECT_TRUE(w().edtFirstName->hasFocus()) << Describe(button);
    }
}

TEST_F(PatientPageFocus, SpaceOnASlotArrowReachedByTabMovesItsHourAndSpaceOnCancelCancels)
{
    w().ShowPatientOnForm(QLatin1String(kHome));
    // Hour of slot 2 before any arrow is used; the checks count from it: one press up gives start
    // + 1, then two presses down give start - 1.
    const int start = SlotHour(w().edtTimeSlotStart[2]->text());
    w().edtTimeSlotStart[2]->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(TabTo(w().spinBfLunch->UpArrow()));
    PressKey(Qt::Key_Space);
    EXPECT_EQ(SlotHour(w().edtTimeSlotStart[2]->text()), start + 1);
    EXPECT_TRUE(w().PatientChanged);
    ASSERT_TRUE(TabTo(w().spinBfLunch->DownArrow()));
    PressKey(Qt::Key_Space);
    PressKey(Qt::Key_Space);
    EXPECT_EQ(SlotHour(w().edtTimeSlotStart[2]->text()), start - 1);

    // Cancel must undo every arrow move and clear PatientChanged, so the hour is back at start.
    ASSERT_TRUE(TabTo(w().btnCancelPatient));
    PressKey(Qt::Key_Space);
    EXPECT_EQ(SlotHour(w().edtTimeSlotStart[2]->text()), start);
    EXPECT_FALSE(w().PatientChanged);
}

TEST_F(PatientPageFocus, EachControlIsNamedAfterTheLabelBesideIt)
{
    w().ShowPatientOnForm(QLatin1String(kHome));
    QCoreApplication::processEvents();
    // Gives an empty name when the control has no accessible interface, so the comparison fails
    // with a message instead of a null dereference.
    const auto name = [](QWidget *control) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        return face ? face->text(QAccessible::Name) : QString();
    };
    const std::pair<QWidget *, const char *> fixed[] = {
        {w().edtFirstName, "First Name:"},
        {w().edtLastName, "Last Name:"},
        {w().edtMiddleName, "Middle Name:"},
        {w().edtDateOfBirth, "Date of Birth:"},
        {w().edtAddress, "Address:"},
        {w().edtCity, "City:"},
        {w().edtState, "State:"},
        {w().edtPhone, "Phone:"},
        {w().edtRangeHigh, "High:"},
        {w().edtRangeLow, "Low:"},
        {w().edtRangeHypo, "Hypo:"},
        {w().edtLowValue, "Range Low:"},
        {w().edtHighValue, "Range High:"},
        {w().btnSavePatient, "Save"},
        {w().btnCancelPatient, "Cancel"},
        {w().btnRangeRestore, "Restore Default"},
        {w().btnRestoreTimeSlot, "Restore Default"},
    };
    std::vector<std::pair<QWidget *, QString>> expected;
    for (const auto &[control, text] : fixed)
        expected.emplace_back(control, QLatin1String(text));
    // Slot rows are named from their labels' texts. A row label "Row:" gives "Row: start", "Row:
    // end", "Row: one hour later" and "Row: one hour earlier".
    const std::array<Label *, kSlotCount> labels = w().SlotLabels();
    const std::array<UpDownButton *, kSlotCount> spins = w().SlotSpins();
    for (size_t i = 0; i < labels.size(); ++i) {
        const QString row = labels[i]->text();
        // Each slot label must end with a colon, like the fixed labels, or the derived names would
        // not match.
        ASSERT_TRUE(row.endsWith(QLatin1Char(':'))) << row.toStdString();
        expected.emplace_back(w().edtTimeSlotStart[i], row + QStringLiteral(" start"));
        expected.emplace_back(w().edtTimeSlotEnd[i], row + QStringLiteral(" end"));
        expected.emplace_back(spins[i]->UpArrow(), row + QStringLiteral(" one hour later"));
        expected.emplace_back(spins[i]->DownArrow(), row + QStringLiteral(" one hour earlier"));
    }
    for (const auto &[control, text] : expected)
        EXPECT_EQ(name(control), text) << Describe(control);
    // A drop-down list is named by its choice; its own label is linked to it, beside its box.
    QAccessibleInterface *gender = QAccessible::queryAccessibleInterface(w().cboGender);
    ASSERT_NE(gender, nullptr);
    QStringList genderLabels;
    // Collects the name of every widget linked to the combo box as its label.
    for (const auto &[label, relation] : gender->relations(QAccessible::Label))
        genderLabels << label->text(QAccessible::Name);
    EXPECT_TRUE(genderLabels.contains(QStringLiteral("Gender:"))) << genderLabels.join(", ").toStdString();
}
TEST_F(PatientPageFocus, SaveWithLowAboveHighShowsTheOrderErrorOnce)
{
    // Low 120 above High 100 breaks the order. Saving must show the order error exactly once and
    // leave the focus in the low edit.
    FocusWithTargets(w().edtRangeLow, "100", "120", "70");
    Click(w().btnSavePatient);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Low value must be less than High!")});
    EXPECT_TRUE(w().edtRangeLow->hasFocus());
}

TEST_F(PatientPageFocus, CancelShowsNoOrderErrorBeforeCancelling)
{
    FocusWithTargets(w().edtRangeLow, "100", "120", "70");
    // Queues a Yes for any question Cancel asks, so the cancel runs to its end without waiting on
    // a dialog.
    ui->answers = {MsgResult::Yes};
    Click(w().btnCancelPatient);
    for (const QString &text : Boxes())
        EXPECT_FALSE(text.contains(QStringLiteral("value must be"))) << text.toStdString();
}

TEST_F(PatientPageFocus, OnlyAMoveToAnotherControlOfTheWindowRunsTheOrderCheck)
{
    FocusWithTargets(w().edtRangeLow, "100", "120", "70");
    QLineEdit other; // a message box or another window taking the focus is no leave
    other.show();
    // A separate window takes the focus out of the low edit without a move inside the main window,
    // so no check may run.
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().isEmpty());

    // Back in the main window, moving from the low edit to the first name edit is a leave inside
    // the window. The check runs once and puts the focus back in the low edit.
    QApplication::setActiveWindow(&w());
    w().edtRangeLow->setFocus();
    QCoreApplication::processEvents();
    w().edtFirstName->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Low value must be less than High!")});
    EXPECT_TRUE(w().edtRangeLow->hasFocus());
}

TEST_F(PatientPageFocus, TheUnitLabelShowsTheWholeUnitInBothUnits)
{
    for (const char *unit : {"mmol/L", "mg/dL"}) {
        SCOPED_TRACE(unit);
        GlobalOption.MeterSetting.UnitText = QLatin1String(unit);
        // The scale is picked by the unit's second character: 'm' in mmol/L gives the fractional
        // factor, 'g' in mg/dL gives 1.
        GlobalOption.MeterSetting.UnitScale = unit[1] == 'm' ? 0.055555556f : 1.0f;
        w().ShowPatientOnForm(QLatin1String(kHome));
        const QLabel *label = w().lblUnit;
        EXPECT_EQ(label->text(), QLatin1String(unit));
        // The label must be at least as wide as its text in its own font, so neither unit's text
        // is cut off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

TEST_F(PatientPageFocus, TargetEditsShowWhiteText)
{
    for (QLineEdit *edit : {w().edtRangeHigh, w().edtRangeLow, w().edtRangeHypo}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // Polishing applies the style first, so the palette holds the colour the edit will
        // actually draw with.
        edit->ensurePolished();
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
    }
}

TEST_F(PatientPageFocus, DecimalTargetsShowWithoutGapsAndTypingReplacesASelection)
{
    // The decimal unit is set so the targets show with a fraction; the test puts the mg/dL
    // settings back at its end.
    GlobalOption.MeterSetting.UnitText = QStringLiteral("mmol/L");
    GlobalOption.MeterSetting.UnitScale = 0.055555556f;
    w().ShowPatientOnForm(QLatin1String(kHome));
    // The separator comes from the format settings, so the expectations hold whatever character
    // the settings use.
    const QString separator = FormatSettings.DecimalSeparator;
    w().edtRangeHigh->setText(QStringLiteral("11") + separator + QStringLiteral("1"));
    EXPECT_EQ(w().edtRangeHigh->text(), QStringLiteral("11") + separator + QStringLiteral("1"));
    EXPECT_EQ(w().edtRangeHypo->text(), QStringLiteral("3") + separator + QStringLiteral("9"));

    QLineEdit *edit = w().edtRangeLow;
    edit->setFocus();
    // With all text selected, the first typed character must replace it, leaving only the three
    // typed characters.
    edit->selectAll();
    for (const char *key : {"5", ".", "2"}) {
        const QString text = *key == '.' ? separator : QLatin1String(key);
        // Key code 0 with a text makes the edit insert the character alone, as typing it would.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("5") + separator + QStringLiteral("2"));
    // Puts back the mg/dL settings that the other tests start from.
    GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
    GlobalOption.MeterSetting.UnitScale = 1.0f;
}

TEST_F(PatientPageFocus, TheRangeErrorShowsEnglishTextNotItsKey)
{
    // A high target of 999 makes SavePatient refuse the range. The single box it shows must hold
    // readable text, not a key with underscores.
    w().edtRangeHigh->setText(QStringLiteral("999"));
    w().PatientChanged = true;
    w().RangeChanged = true;
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_FALSE(Boxes()[0].contains(QLatin1Char('_')));
}

TEST_F(PatientPageFocus, NamesDifferingOnlyInCaseBeyondAsciiAreOnePatient)
{
    // Stores a patient under the current provider whose names use non-ASCII capitals.
    dm->ExecSQL(
        QStringLiteral("Insert Into Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName) Values "
                       "(60, ?, ?, ?, ?)"),
        {CurrentOperator.ProviderID, QStringLiteral("Äijä"), QStringLiteral("Öljy"), QStringLiteral("Äijä,Öljy")});
    // The same letters in another case must count as taken; "Oljy" differs by a letter, not by
    // case, so it is free.
    w().edtFirstName->setText(QStringLiteral("äijä"));
    w().edtLastName->setText(QStringLiteral("ÖLJY"));
    EXPECT_FALSE(w().IsPatientNameFree());
    w().edtLastName->setText(QStringLiteral("Oljy"));
    EXPECT_TRUE(w().IsPatientNameFree());
}

} // namespace

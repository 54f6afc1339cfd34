#include "main_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

using namespace vmk;
using vmk::test::MainWindowTest;

namespace {

constexpr char kHome[] = "Home,Home";

// The patient page of a shown, active window with the focus in a target edit.
class PatientPageFocus : public MainWindowTest {
protected:
    PatientPageFocus()
    {
        QApplication::setActiveWindow(&w());
        w().btnPatientClick();
        QCoreApplication::processEvents();
        ui->boxes.clear();
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto &box : ui->boxes)
            texts << box.text;
        return texts;
    }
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
    static void Click(QWidget *button)
    {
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

TEST_F(PatientPageFocus, TheButtonsOfThePageNeverTakeTheFocus)
{
    for (QPushButton *button :
         {w().btnSavePatient, w().btnCancelPatient, w().btnRangeRestore, w().btnRestoreTimeSlot}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(PatientPageFocus, SaveWithLowAboveHighShowsTheOrderErrorOnce)
{
    FocusWithTargets(w().edtRangeLow, "100", "120", "70");
    Click(w().btnSavePatient);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Low value must be less than High!")});
    EXPECT_TRUE(w().edtRangeLow->hasFocus());
}

TEST_F(PatientPageFocus, CancelShowsNoOrderErrorBeforeCancelling)
{
    FocusWithTargets(w().edtRangeLow, "100", "120", "70");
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
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boxes().isEmpty());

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
        GlobalOption.MeterSetting.UnitScale = unit[1] == 'm' ? 0.055555556f : 1.0f;
        w().ShowPatientOnForm(QLatin1String(kHome));
        const QLabel *label = w().lblUnit;
        EXPECT_EQ(label->text(), QLatin1String(unit));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
}

TEST_F(PatientPageFocus, TargetEditsShowWhiteText)
{
    for (QLineEdit *edit : {w().edtRangeHigh, w().edtRangeLow, w().edtRangeHypo}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->ensurePolished();
        EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::white));
    }
}

TEST_F(PatientPageFocus, DecimalTargetsShowWithoutGapsAndTypingReplacesASelection)
{
    GlobalOption.MeterSetting.UnitText = QStringLiteral("mmol/L");
    GlobalOption.MeterSetting.UnitScale = 0.055555556f;
    w().ShowPatientOnForm(QLatin1String(kHome));
    const QString separator = FormatSettings.DecimalSeparator;
    w().edtRangeHigh->setText(QStringLiteral("11") + separator + QStringLiteral("1"));
    EXPECT_EQ(w().edtRangeHigh->text(), QStringLiteral("11") + separator + QStringLiteral("1"));
    EXPECT_EQ(w().edtRangeHypo->text(), QStringLiteral("3") + separator + QStringLiteral("9"));

    QLineEdit *edit = w().edtRangeLow;
    edit->setFocus();
    edit->selectAll();
    for (const char *key : {"5", ".", "2"}) {
        const QString text = *key == '.' ? separator : QLatin1String(key);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("5") + separator + QStringLiteral("2"));
    GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
    GlobalOption.MeterSetting.UnitScale = 1.0f;
}

TEST_F(PatientPageFocus, TheRangeErrorShowsEnglishTextNotItsKey)
{
    w().edtRangeHigh->setText(QStringLiteral("999"));
    w().PatientChanged = true;
    w().RangeChanged = true;
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_FALSE(Boxes()[0].contains(QLatin1Char('_')));
}

TEST_F(PatientPageFocus, NamesDifferingOnlyInCaseBeyondAsciiAreOnePatient)
{
    dm->ExecSQL(
        QStringLiteral("Insert Into Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName) Values "
                       "(60, ?, ?, ?, ?)"),
        {CurrentOperator.ProviderID, QStringLiteral("Äijä"), QStringLiteral("Öljy"), QStringLiteral("Äijä,Öljy")});
    w().edtFirstName->setText(QStringLiteral("äijä"));
    w().edtLastName->setText(QStringLiteral("ÖLJY"));
    EXPECT_FALSE(w().IsPatientNameFree());
    w().edtLastName->setText(QStringLiteral("Oljy"));
    EXPECT_TRUE(w().IsPatientNameFree());
}

} // namespace

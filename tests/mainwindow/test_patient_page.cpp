/*
 * Tests the patient page of the main window against its database. It covers showing a patient and
 * keeping the two patient combos in step. It covers checking and saving the targets in mg/dL or
 * mmol/L, the name, birth date and gender checks, slot hours and control characters. It also
 * covers adding and deleting patients and changing a provider's password. The fixture opens the
 * page with the home patient shown and no boxes recorded. Stored reads one Patient_Info column by
 * full name. Where a test changes edits with setText, it sets PatientChanged and RangeChanged
 * itself; the keys tests show that typing sets them.
 */
#include "main_window_fixture.h"

#include "data/password_hash.h"
#include "users/frm_passwd.h"
#include "widgets/date_edit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace vmk;
using vmk::test::MainWindowTest;

namespace {

// The home patient's full name, first and last name joined by a comma.
constexpr char kHome[] = "Home,Home";

class PatientPage : public MainWindowTest {
protected:
    PatientPage()
    {
        w().btnPatientClick();
        ui->boxes.clear();
    }
    // Returns an invalid QVariant when no row has the name; the deletion test relies on that.
    QVariant Stored(const char *field, const QString &fullName = QLatin1String(kHome))
    {
        QVariant value;
        dm->LookupValue(QLatin1String(field), QStringLiteral("Patient_Info"), value, QStringLiteral("fFullName=?"),
                        {fullName});
        return value;
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto &box : ui->boxes)
            texts << box.text;
        return texts;
    }
    // A scale of about 1/18 converts mg/dL to mmol/L: 180 shows as 10.0, 80 as 4.44, i.e. "4.4",
    // and 70 as 3.89, i.e. "3.9". The patient is shown again so the edits use the new unit.
    void UseMmol()
    {
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mmol/L");
        GlobalOption.MeterSetting.UnitScale = 0.055555556f;
        w().ShowPatientOnForm(QLatin1String(kHome));
    }
    // Targets typed by the user.
    void TypeTargets(const QString &high, const QString &low, const QString &hypo)
    {
        // setText is not typing, so the two flags below stand in for what the key handler would
        // set.
        w().edtRangeHigh->setText(high);
        w().edtRangeLow->setText(low);
        w().edtRangeHypo->setText(hypo);
        w().PatientChanged = true;
        w().RangeChanged = true;
    }
    // Reloads the patient rows after a change made behind the window's back.
    void Reload()
    {
        // Refilling the combo first lets ShowPatientOnForm find the row's current values.
        w().FillPatientCombo(w().cboSelPatient);
        w().ShowPatientOnForm(QLatin1String(kHome));
    }
};

TEST_F(PatientPage, ShowsTheHomePatientWithoutMarkingAChange)
{
    EXPECT_EQ(w().edtFirstName->text(), QStringLiteral("Home"));
    EXPECT_EQ(w().edtLastName->text(), QStringLiteral("Home"));
    EXPECT_EQ(w().cboSelPatient->currentText(), QLatin1String(kHome));
    EXPECT_GE(w().cboGender->currentIndex(), 0);
    EXPECT_EQ(w().edtRangeHigh->text(), QStringLiteral("180"));
    EXPECT_EQ(w().edtRangeLow->text(), QStringLiteral("80"));
    EXPECT_EQ(w().edtRangeHypo->text(), QStringLiteral("70"));
    EXPECT_EQ(w().edtHighValue->text(), QStringLiteral("180"));
    EXPECT_EQ(w().edtLowValue->text(), QStringLiteral("80"));
    EXPECT_EQ(w().edtTimeSlotStart[0]->text(), QStringLiteral("6:00"));
    EXPECT_EQ(w().edtTimeSlotEnd[0]->text(), QStringLiteral("8:59"));
    EXPECT_FALSE(w().PatientChanged);
    EXPECT_TRUE(w().btnDeletePatient->isEnabled());
    EXPECT_FALSE(w().btnChangeProviderPasswd->isEnabled()); // the guest is a built-in provider
}

TEST_F(PatientPage, TargetsAreShownInTheDisplayUnit)
{
    UseMmol();
    EXPECT_EQ(w().NormalizeRangeText(w().edtRangeHigh->text()), QStringLiteral("10.0"));
    EXPECT_EQ(w().NormalizeRangeText(w().edtRangeLow->text()), QStringLiteral("4.4"));
    EXPECT_EQ(w().NormalizeRangeText(w().edtRangeHypo->text()), QStringLiteral("3.9"));
    EXPECT_EQ(w().lblUnit->text(), QStringLiteral("mmol/L"));
}

// An unknown name empties every edit, sets gender to -1 and shows "-" as the range.
TEST_F(PatientPage, UnknownPatientEmptiesThePage)
{
    w().ShowPatientOnForm(QStringLiteral("Nobody,Here"));
    EXPECT_TRUE(w().edtFirstName->text().isEmpty());
    EXPECT_TRUE(w().edtRangeHigh->text().trimmed().isEmpty());
    EXPECT_EQ(w().cboGender->currentIndex(), -1);
    EXPECT_TRUE(w().edtTimeSlotStart[3]->text().isEmpty());
    EXPECT_EQ(w().lblHiLowRange->text(), QStringLiteral("-"));
}

TEST_F(PatientPage, ChoosingAnotherPatientAsksAboutUnsavedChangesAndKeepsBothListsInStep)
{
    // The slot hours begin at 5, so the first slot shows "5:00"; the targets differ from the home
    // patient's.
    dm->ExecSQL(QStringLiteral("Insert Into Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName, "
                               "fGender, fTarget_hi, fTarget_lo, fTarget_hypo, fBf_breakfast, fAf_breakfast, "
                               "fBf_lunch, fAf_lunch, fBf_dinner, fAf_dinner, fNight) Values (50, ?, 'Sam', 'Lee', "
                               "'Sam,Lee', 1, 150, 90, 60, 5, 9, 11, 13, 16, 19, 22)"),
                {CurrentOperator.ProviderID});
    // Both combos are refilled so each lists the new patient.
    w().FillPatientCombo(w().cboSelPatient);
    w().FillPatientCombo(w().cboSelPatient2);
    w().ShowPatientOnForm(QLatin1String(kHome));
    // setCurrentIndex alone does not emit activated, so the choice is emitted by hand as a user's
    // pick would be.
    const auto choose = [this](QComboBox *combo, const QString &name) {
        const int index = combo->findText(name);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };

    w().PatientChanged = true;
    // Cancel puts the combo back to the shown patient and keeps the unsaved edits.
    ui->answers = {MsgResult::Cancel};
    choose(w().cboSelPatient, QStringLiteral("Sam,Lee"));
    EXPECT_EQ(w().cboSelPatient->currentText(), QLatin1String(kHome));
    EXPECT_EQ(w().edtFirstName->text(), QStringLiteral("Home"));
    EXPECT_TRUE(w().PatientChanged);

    // No drops the edits, shows the chosen patient and moves the other combo to it.
    ui->answers = {MsgResult::No};
    choose(w().cboSelPatient, QStringLiteral("Sam,Lee"));
    EXPECT_EQ(w().edtFirstName->text(), QStringLiteral("Sam"));
    EXPECT_EQ(w().edtRangeHigh->text(), QStringLiteral("150"));
    EXPECT_EQ(w().edtTimeSlotStart[0]->text(), QStringLiteral("5:00"));
    EXPECT_EQ(w().cboSelPatient2->currentText(), QStringLiteral("Sam,Lee"));
    EXPECT_EQ(CurrentOperator.PatientID, 50);
    EXPECT_FALSE(w().PatientChanged);

    ui->boxes.clear();
    w().PatientChanged = true;
    // Choosing in the second combo asks nothing, although PatientChanged is set, and the flag ends
    // cleared.
    choose(w().cboSelPatient2, QLatin1String(kHome));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(w().cboSelPatient->currentText(), QLatin1String(kHome));
    EXPECT_EQ(w().edtFirstName->text(), QStringLiteral("Home"));
    EXPECT_FALSE(w().PatientChanged);
}

TEST_F(PatientPage, HighTargetIsCheckedAgainstTheBoundsOfTheDisplayUnit)
{
    // The low and hypo targets are kept small so only the high bound decides. In mg/dL, 600 passes
    // while 601 and 19 fail. In mmol/L, 33.3 passes, about 600 × 0.0556, while 33.4 and 1.0 fail.
    const struct {
        bool mmol;
        const char *high;
        bool accepted;
    } cases[] = {{false, "601", false}, {false, "600", true}, {false, "19", false},
                 {true, "33.4", false}, {true, "33.3", true}, {true, "1.0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.high);
        ui->boxes.clear();
        if (c.mmol) {
            UseMmol();
            TypeTargets(QLatin1String(c.high), QStringLiteral("1.2"), QStringLiteral("1.1"));
        } else {
            w().ShowPatientOnForm(QLatin1String(kHome));
            TypeTargets(QLatin1String(c.high), QStringLiteral("20"), QStringLiteral("10"));
        }
        EXPECT_EQ(w().SavePatient(w().btnSavePatient), c.accepted);
        EXPECT_EQ(Boxes(), c.accepted ? QStringList{QStringLiteral("Patient data has been saved!")}
                                      : QStringList{QStringLiteral("The target value is outside the allowed range!")});
        EXPECT_EQ(w().PatientChanged, !c.accepted);
        // Back to mg/dL for the next case, which shows the patient again in that unit.
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
        GlobalOption.MeterSetting.UnitScale = 1.0f;
    }
}

// Typed mmol/L values are stored rounded in mg/dL: 7.2 gives 129.6, i.e. 130; 6.1 gives 109.8,
// i.e. 110; 5.0 gives 90. The *2 columns keep the typed mmol/L values.
TEST_F(PatientPage, TargetsAreStoredInBothUnits)
{
    UseMmol();
    TypeTargets(QStringLiteral("7.2"), QStringLiteral("6.1"), QStringLiteral("5.0"));
    ASSERT_TRUE(w().SavePatient(nullptr));
    EXPECT_EQ(Stored("fTarget_hi").toInt(), 130);
    EXPECT_EQ(Stored("fTarget_lo").toInt(), 110);
    EXPECT_EQ(Stored("fTarget_hypo").toInt(), 90);
    // The typed value, not the nearest single-precision number (7.19999980926514).
    EXPECT_EQ(Stored("fTarget_hi2").toDouble(), 7.2);
    EXPECT_EQ(Stored("fTarget_lo2").toDouble(), 6.1);
    EXPECT_EQ(CurrentOperator.TargetHi, 130);
    EXPECT_TRUE(Boxes().isEmpty()); // no success message without a sender

    GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
    GlobalOption.MeterSetting.UnitScale = 1.0f;
    w().ShowPatientOnForm(QLatin1String(kHome));
    TypeTargets(QStringLiteral("130"), QStringLiteral("110"), QStringLiteral("90"));
    ASSERT_TRUE(w().SavePatient(nullptr));
    EXPECT_EQ(Stored("fTarget_hi").toInt(), 130);
    // Typing in mg/dL fills the mmol/L column by division: 130 / 18 is about 7.22.
    EXPECT_NEAR(Stored("fTarget_hi2").toDouble(), 130 / 18.0, 1e-5);
}

// RangeChanged stays false, so the save leaves all six target columns as stored. fTarget_lo keeps
// 81 and fTarget_hi2 keeps 9.9, although fTarget_hi is 180.
TEST_F(PatientPage, SavingWithoutTouchingTheTargetsKeepsAllSixColumns)
{
    dm->ExecSQL(QStringLiteral("Update Patient_Info set fTarget_hi2=9.9, fTarget_lo=81 where fFullName=?"),
                {QLatin1String(kHome)});
    Reload();
    UseMmol();
    w().edtCity->setText(QStringLiteral("Elsewhere"));
    w().PatientChanged = true;
    ASSERT_TRUE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(Stored("fCity").toString(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(Stored("fTarget_hi").toInt(), 180);
    EXPECT_EQ(Stored("fTarget_lo").toInt(), 81);
    EXPECT_NEAR(Stored("fTarget_hi2").toDouble(), 9.9, 1e-5);
}

// Saving checks high against low first, then hypo against low. Leaving the low edit names Low
// instead. The refused save leaves the stored hypo at 70.
TEST_F(PatientPage, TargetOrderMessagesNameTheEditThatIsChecked)
{
    TypeTargets(QStringLiteral("100"), QStringLiteral("120"), QStringLiteral("70"));
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("High value must be greater than Low!")});

    ui->boxes.clear();
    TypeTargets(QStringLiteral("180"), QStringLiteral("80"), QStringLiteral("90"));
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Hypo value must be less than Low!")});
    EXPECT_EQ(Stored("fTarget_hypo").toInt(), 70);

    ui->boxes.clear();
    TypeTargets(QStringLiteral("100"), QStringLiteral("120"), QStringLiteral("70"));
    w().edtRangeExit(w().edtRangeLow);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Low value must be less than High!")});
}

// Each case breaks one field; the save fails, keeps PatientChanged and shows only that field's
// message.
TEST_F(PatientPage, PatientDataChecks)
{
    const struct {
        const char *first;
        const char *last;
        const char *birth;
        const char *message;
    } cases[] = {
        {"  ", "Home", "1990-01-01", "First Name cannot be empty!"},
        {"Home", "", "1990-01-01", "Last Name cannot be empty!"},
        {"Home", "Home", "2012-06-14", "Invalid datetime format!"}, // a day after "now"
        {"Home", "Home", "", "Invalid datetime format!"},
        {"Home", "Home", "2012-13-45", "Invalid datetime format!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        ui->boxes.clear();
        w().edtFirstName->setText(QLatin1String(c.first));
        w().edtLastName->setText(QLatin1String(c.last));
        w().edtDateOfBirth->setText(QLatin1String(c.birth));
        w().PatientChanged = true;
        EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
        EXPECT_EQ(Boxes(), QStringList{QLatin1String(c.message)});
        EXPECT_TRUE(w().PatientChanged);
    }
    // No refused save reached the database.
    EXPECT_EQ(Stored("fFirstName").toString(), QStringLiteral("Home"));
}

TEST_F(PatientPage, ChangedSlotHoursRewriteTheSlotsOfThePatientsReadings)
{
    // A reading at 6:30 stored with slot type 1.
    dm->ExecSQL(QStringLiteral("Insert Into Result_Log (fPatientID, fProviderID, fTime, fSlotType) Values (?, ?, "
                               "'06:30:00', 1)"),
                {CurrentOperator.PatientID, CurrentOperator.ProviderID});
    w().spinBfBreakfast->UpArrow()->click(); // Before Breakfast starts at 7, 6:30 falls into Night
    ASSERT_TRUE(w().PatientChanged);
    // Saving the new hours rewrote the reading's slot type from 1 to 7.
    ASSERT_TRUE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(Stored("fBf_breakfast").toInt(), 7);
    QVariant slot;
    dm->LookupValue(QStringLiteral("fSlotType"), QStringLiteral("Result_Log"), slot, QStringLiteral("fPatientID=?"),
                    {CurrentOperator.PatientID});
    EXPECT_EQ(slot.toInt(), 7);
}

// Texts that reach the page other than by typing (set by code, or an edit without the filter)
// still lose their control characters when stored.
TEST_F(PatientPage, ControlCharactersOfTextsAreNotStored)
{
    // Expected results: NUL, ESC and DEL are dropped while tab is kept. The length check shows
    // that no NUL is stored after "Mid".
    const QString nul(QChar(0));
    w().edtMiddleName->setText(QStringLiteral("Mi") + nul + QStringLiteral("d\x1b"));
    w().edtAddress->setText(QStringLiteral("Main\tStreet") + nul);
    w().edtCity->setText(QStringLiteral("Ci\x7fty"));
    w().PatientChanged = true;
    ASSERT_TRUE(w().SavePatient(nullptr));
    EXPECT_EQ(Stored("fMiddleName").toString(), QStringLiteral("Mid"));
    EXPECT_EQ(Stored("fAddress").toString(), QStringLiteral("Main\tStreet"));
    EXPECT_EQ(Stored("fCity").toString(), QStringLiteral("City"));
    EXPECT_EQ(dm->adoConn
                  .QueryValue(QStringLiteral("Select length(fMiddleName) from Patient_Info where fFullName=?"),
                              {QLatin1String(kHome)})
                  ->toInt(),
              3);

    // What is typed or pasted into the page's edits never holds them in the first place.
    w().edtCity->setText(QString());
    // insert goes through the edit's filter, unlike setText.
    w().edtCity->insert(QStringLiteral("Ab") + nul + QStringLiteral("c"));
    EXPECT_EQ(w().edtCity->text(), QStringLiteral("Abc"));
}

// Cancel reloads the stored row into the page and clears the flag without writing.
TEST_F(PatientPage, CancelShowsTheStoredPatientAgain)
{
    w().edtFirstName->setText(QStringLiteral("Changed"));
    w().PatientChanged = true;
    w().btnCancelPatient->click();
    EXPECT_EQ(w().edtFirstName->text(), QStringLiteral("Home"));
    EXPECT_FALSE(w().PatientChanged);
    EXPECT_EQ(Stored("fFirstName").toString(), QStringLiteral("Home"));
}

// Yes saves and leaves. No leaves, and the edit is reloaded with the empty stored city. Cancel
// stays with the typed text and writes nothing.
TEST_F(PatientPage, LeavingWithUnsavedChangesAsksFirst)
{
    const struct {
        MsgResult answer;
        int pageAfter;
        const char *cityAfter;
        const char *cityShown;
    } cases[] = {{MsgResult::Yes, kHomePage, "Saved Town", "Saved Town"},
                 {MsgResult::No, kHomePage, "", ""},
                 {MsgResult::Cancel, kPatientPage, "", "Saved Town"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Each case starts from an empty stored city; the page is opened again because Yes and No
        // leave it.
        dm->ExecSQL(QStringLiteral("Update Patient_Info set fCity='' where fFullName=?"), {QLatin1String(kHome)});
        Reload();
        w().btnPatientClick();
        ui->boxes.clear();
        w().edtCity->setText(QStringLiteral("Saved Town"));
        w().PatientChanged = true;
        ui->answers = {c.answer};
        w().btnHomeClick();
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("Changes not saved! Do you want to save the changes?")});
        EXPECT_EQ(Page(), c.pageAfter);
        EXPECT_EQ(Stored("fCity").toString(), QLatin1String(c.cityAfter));
        EXPECT_EQ(w().edtCity->text(), QLatin1String(c.cityShown));
        EXPECT_EQ(w().PatientChanged, c.answer == MsgResult::Cancel);
        w().PatientChanged = false;
    }
}

// PatientMode is 3 while adding and 1 after the save. " Home" and "Home " clash with Home,Home, so
// the names are trimmed before the check. Apostrophes are stored and shown as typed.
TEST_F(PatientPage, AddingAPatientChecksTheNameAndStoresTheNewRow)
{
    w().btnAddPatientClick();
    EXPECT_EQ(PatientMode, 3);
    EXPECT_FALSE(w().btnAddPatient->isEnabled());
    EXPECT_EQ(w().edtRangeHigh->text(), QStringLiteral("180")); // the defaults
    w().edtFirstName->setText(QStringLiteral(" Home"));
    w().edtLastName->setText(QStringLiteral("Home "));
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("The same person already exists!")});

    ui->boxes.clear();
    w().edtFirstName->setText(QStringLiteral("Ann'e"));
    w().edtLastName->setText(QStringLiteral("O'Neil"));
    ASSERT_TRUE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(PatientMode, 1);
    EXPECT_EQ(w().cboSelPatient->currentText(), QStringLiteral("Ann'e,O'Neil"));
    EXPECT_EQ(w().cboSelPatient2->currentText(), QStringLiteral("Ann'e,O'Neil"));
    EXPECT_EQ(Stored("fTarget_hi", QStringLiteral("Ann'e,O'Neil")).toInt(), 180);
    EXPECT_EQ(Stored("fProviderID", QStringLiteral("Ann'e,O'Neil")).toInt(), CurrentOperator.ProviderID);
    EXPECT_GT(CurrentOperator.PatientID, 3);

    // A second patient of the same name is refused as well.
    ui->boxes.clear();
    w().btnAddPatientClick();
    w().edtFirstName->setText(QStringLiteral("Ann'e"));
    w().edtLastName->setText(QStringLiteral("O'Neil"));
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("The same person already exists!")});
}

// The same-name check looks at the provider's own patients: a patient of another provider may
// have the name.
TEST_F(PatientPage, APatientOfAnotherProviderDoesNotTakeTheName)
{
    // Provider 41 owns a patient named Ann,Lee; the current provider does not.
    dm->ExecSQL(QStringLiteral("Insert Into Provider_Info (fID, fFirstName, fLastName, fFullName, fPassword) Values "
                               "(41, 'Bea', 'Doc', 'Bea,Doc', ?)"),
                {HashPassword(QStringLiteral("secret"))});
    dm->ExecSQL(QStringLiteral("Insert Into Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName) Values "
                               "(61, 41, 'Ann', 'Lee', 'Ann,Lee')"));
    ASSERT_NE(CurrentOperator.ProviderID, 41);
    const auto patientOf = [&](int provider) {
        QVariant id;
        dm->LookupValue(QStringLiteral("fID"), QStringLiteral("Patient_Info"), id,
                        QStringLiteral("fFullName=? AND fProviderID=?"), {QStringLiteral("Ann,Lee"), provider});
        return id;
    };

    w().btnAddPatientClick();
    w().edtFirstName->setText(QStringLiteral("Ann"));
    w().edtLastName->setText(QStringLiteral("Lee"));
    // Answers true because the check only looks at the current provider's patients.
    EXPECT_TRUE(w().IsPatientNameFree());
    ASSERT_TRUE(w().SavePatient(w().btnSavePatient));
    EXPECT_FALSE(Boxes().contains(QStringLiteral("The same person already exists!")));
    EXPECT_EQ(patientOf(41).toInt(), 61);
    EXPECT_EQ(patientOf(CurrentOperator.ProviderID).toInt(), CurrentOperator.PatientID);
    EXPECT_NE(CurrentOperator.PatientID, 61);
    EXPECT_EQ(w().cboSelPatient->currentText(), QStringLiteral("Ann,Lee"));
}

TEST_F(PatientPage, DeletingRefusesTheDefaultPatientAndRemovesOthersWithTheirReadings)
{
    // The guest patient has a negative id, which marks the default account.
    w().ShowPatientOnForm(QStringLiteral("Guest,Guest"));
    ASSERT_LT(CurrentOperator.PatientID, 0);
    w().btnDeletePatientClick();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("You cannot delete the default account!")});
    EXPECT_TRUE(Stored("fID", QStringLiteral("Guest,Guest")).isValid());

    w().ShowPatientOnForm(QLatin1String(kHome));
    dm->ExecSQL(QStringLiteral("Insert Into Result_Log (fPatientID, fProviderID, fSlotType) Values (?, ?, 1)"),
                {CurrentOperator.PatientID, CurrentOperator.ProviderID});
    const int home = CurrentOperator.PatientID;
    ui->boxes.clear();
    // No leaves the patient in place.
    ui->answers = {MsgResult::No};
    w().btnDeletePatientClick();
    EXPECT_TRUE(Stored("fID").isValid());

    ui->boxes.clear();
    ui->answers = {MsgResult::Yes};
    w().btnDeletePatientClick();
    // Box 0 is the question, box 1 the result. The patient's readings are deleted with the row,
    // and the name leaves the combo.
    EXPECT_EQ(Boxes().value(1), QStringLiteral("Patient data has been deleted!"));
    EXPECT_FALSE(Stored("fID").isValid());
    QVariant readings;
    dm->LookupValue(QStringLiteral("count(*)"), QStringLiteral("Result_Log"), readings, QStringLiteral("fPatientID=?"),
                    {home});
    EXPECT_EQ(readings.toInt(), 0);
    EXPECT_EQ(w().cboSelPatient->findText(QLatin1String(kHome)), -1);
}

// With a NULL gender the combo shows -1, and the save fails with the database error text after the
// "Error in saving data" line.
TEST_F(PatientPage, PatientWithoutGenderCannotBeSavedUnchanged)
{
    dm->ExecSQL(QStringLiteral("Update Patient_Info set fGender=NULL where fFullName=?"), {QLatin1String(kHome)});
    Reload();
    EXPECT_EQ(w().cboGender->currentIndex(), -1);
    w().PatientChanged = true;
    EXPECT_FALSE(w().SavePatient(w().btnSavePatient));
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(Boxes()[0].startsWith(QStringLiteral("Error in saving data\r\n")));
    EXPECT_TRUE(w().PatientChanged);
}

// The dialog with a user who types the old password and a new one.
class TypingPasswd : public TFrmPasswd {
public:
    QString oldText = QStringLiteral("old");
    // Spaces around the new password; the check below shows "fresh" is what is stored.
    QString newText = QStringLiteral(" fresh ");

protected:
    // Fills both new-password edits alike and presses OK, so the dialog returns without waiting
    // for a user.
    void RunModal() override
    {
        edtOldPass->setText(oldText);
        edtNewPass->setText(newText);
        edtNewPass2->setText(newText);
        btnOK->click();
    }
};

TEST_F(PatientPage, ProviderPasswordChangeStoresAHashAndRefusesTheBuiltInProvider)
{
    TypingPasswd dialog;
    w().btnChangeProviderPasswdClick();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("You cannot change the password of the default Provider!")});

    dm->ExecSQL(QStringLiteral("Insert Into Provider_Info (fID, fFirstName, fLastName, fFullName, fPassword) Values "
                               "(40, 'Ada', 'Doc', 'Ada,Doc', ?)"),
                {HashPassword(QStringLiteral("old"))});
    // The query is reopened so it holds the row added above; Locate makes provider 40 current.
    dm->qryProviderData.Close();
    dm->qryProviderData.Open();
    ASSERT_TRUE(dm->qryProviderData.Locate(QStringLiteral("fID"), 40));
    ui->boxes.clear();
    w().btnChangeProviderPasswdClick();
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("The provider's password has been changed!")});
    EXPECT_TRUE(dm->CheckProviderPassword(QStringLiteral("Ada,Doc"), QStringLiteral("fresh")));
    EXPECT_FALSE(dm->CheckProviderPassword(QStringLiteral("Ada,Doc"), QStringLiteral("old")));
}

} // namespace

namespace {

// Sends a key press only, with no release, straight to the widget.
void Type(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
}

// Groups the key tests under their own name; everything else comes from PatientPage.
class PatientPageKeys : public PatientPage {};

// Each edit marks PatientChanged on any key, but only the target edits set RangeChanged. The phone
// and target edits drop letters.
TEST_F(PatientPageKeys, TypingMarksTheChangeAndFiltersTheKeysOfEachEdit)
{
    const struct {
        const char *what;
        int key;
        const char *text;
        bool range;
        bool kept;
    } cases[] = {
        {"name letter", Qt::Key_A, "a", false, true}, {"phone letter", Qt::Key_X, "x", false, false},
        {"phone digit", Qt::Key_5, "5", false, true}, {"target letter", Qt::Key_Q, "q", true, false},
        {"target digit", Qt::Key_1, "1", true, true},
    };
    // Parallel to cases: entry i is the edit that case i types into, so both arrays must keep the
    // same order and length.
    QLineEdit *edits[] = {w().edtFirstName, w().edtPhone, w().edtPhone, w().edtRangeHypo, w().edtRangeHypo};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.what);
        w().ShowPatientOnForm(QLatin1String(kHome));
        // Both flags are cleared before each key so the checks below see only that key's effect.
        w().PatientChanged = false;
        w().RangeChanged = false;
        QLineEdit *edit = edits[i];
        // The character goes in at the front; whether the text changed shows whether the key was
        // kept.
        edit->setCursorPosition(0);
        const QString before = edit->text();
        Type(edit, c.key, QLatin1String(c.text));
        EXPECT_TRUE(w().PatientChanged);
        EXPECT_EQ(w().RangeChanged, c.range);
        EXPECT_EQ(edit->text() != before, c.kept);
    }
}

TEST_F(PatientPageKeys, ShowingThePageShowsTheProviderName)
{
    // Set directly; the edit shows it only after the page is opened again.
    CurrentOperator.ProviderName = QStringLiteral("Guest,Guest");
    w().btnHomeClick();
    w().btnPatientClick();
    EXPECT_EQ(w().edtProviderName->text(), QStringLiteral("Guest,Guest"));
    EXPECT_EQ(w().edtProviderName->toolTip(), QStringLiteral("Guest,Guest"));
}

} // namespace

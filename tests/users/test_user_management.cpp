/*
 * Tests the user-management window against a delivered database seeded with provider 10 (Ann Lee),
 * one patient of that provider and one reading. The seeded rows are written first, then Connect
 * makes the data module, and only then is the window created and reset. Tests drive the window
 * through its click and change handlers and through Controls(). They read its messages from the
 * fake UI's boxes and check the stored rows with separate direct queries. ScriptedPasswd stands in
 * for the modal password dialog. It fills in and confirms the dialog at once instead of waiting
 * for a user.
 */
#include "users/frm_user_man.h"

#include "data/schema.h"
#include "support/picture_checks.h"
#include "support/xvfb_display.h"
#include "users/frm_passwd.h"
#include "users_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>
#include <functional>

namespace vmk {
namespace {

using test::PixelsOfColour;
using test::ScreenshotPath;

// The change-password dialog answered by a scripted user: old, new and confirmation, then OK.
class ScriptedPasswd : public TFrmPasswd {
public:
    // What the scripted user types; newText goes into both the new-password edit and its
    // confirmation, so these runs never produce a mismatch.
    QString oldText, newText;

protected:
    // The result is set to -1 before OK is clicked, so an Accepted left over from an earlier run
    // of the same object cannot count. If OK's handler does not accept, reject() ends the run as
    // refused.
    void RunModal() override
    {
        setResult(-1);
        edtOldPass->setText(oldText);
        edtNewPass->setText(newText);
        edtNewPass2->setText(newText);
        btnOK->click();
        if (result() != QDialog::Accepted)
            reject();
    }
};

class UserManagementTest : public test::UsersTest {
protected:
    // Rows go in through short-lived direct connections before Connect, so the data module and the
    // window made after it find them already stored. The Result_Log row ties reading 120 to
    // patient 50 and provider 10, which the delete tests count.
    void SetUp() override
    {
        UsersTest::SetUp();
        AddProvider(10, "Ann", "Lee", "secret");
        // fFullName uses the "First,Last" form that the provider combo shows and that Select looks
        // up.
        Exec("INSERT INTO Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName) VALUES (50, 10, 'Pat', "
             "'One', 'Pat,One')");
        Exec("INSERT INTO Result_Log (fPatientID, fProviderID, fValue1) VALUES (50, 10, 120)");
        Connect();
        form = std::make_unique<TFrmUserMan>();
        form->ResetView();
    }
    void TearDown() override
    {
        form.reset();
        UsersTest::TearDown();
    }
    // setCurrentIndex alone does not run the form's selection handler here, so it is called by
    // hand. A name not in the combo gives index -1 and so no selection.
    void Select(const QString &name)
    {
        form->Controls().cboSelProvider->setCurrentIndex(form->Controls().cboSelProvider->findText(name));
        form->cboSelProviderChange();
    }
    // Puts the form into adding mode through its button handler first, then types into the fields.
    // The confirmation is a separate argument so that mismatches can be tested.
    void FillNew(const QString &first, const QString &last, const QString &password, const QString &confirm)
    {
        form->btnAddProviderClick();
        form->Controls().edtPd_FirstName->setText(first);
        form->Controls().edtPD_LastName->setText(last);
        form->Controls().edtpd_pass1->setText(password);
        form->Controls().edtpd_pass2->setText(confirm);
    }
    int Count(const QString &query, const QVariantList &values = {}) { return Value(query, values).toInt(); }

    // Reset in TearDown before UsersTest::TearDown destroys the data module, so the window never
    // outlives it.
    std::unique_ptr<TFrmUserMan> form;
};

// A window made before a language switch but shown only after it shows that language.
TEST_F(UserManagementTest, AWindowFirstShownAfterALanguageSwitchShowsThatLanguage)
{
    // A language folder under AppPath whose Vmk.lng translates the "Provider Information" caption,
    // so the switch below has a language to find.
    QDir().mkpath(AppPath + "1035");
    test::WriteTextFile((AppPath + "1035/Vmk.lng").toStdString(), "Provider Information=Tarjoajan tiedot\n");
    TFrmUserMan later;
    // Constructing the window does not build its controls; this window is built by the calls
    // below, before the language changes.
    ASSERT_FALSE(later.Built());
    later.FillGenderCombo();
    later.ShowPatientInfo();
    dm->LanMan.SetLanguagePath(AppPath);
    // Makes the folder's language current after the window's controls exist, so only a
    // retranslation when shown can give the new caption.
    dm->LanMan.SetCurrentLanguageIndex(int(dm->LanMan.LanguageIds().indexOf(1035)));
    later.show();
    EXPECT_EQ(later.Controls().GPProviderInfo->text(), "Tarjoajan tiedot");
    // The provider data filled in before the switch is still there after the window is translated.
    EXPECT_EQ(later.Controls().edtPd_FirstName->text(), "Ann");
    later.hide();
}

// Whichever member first touches the controls of a window not yet shown, they are there.
TEST_F(UserManagementTest, EachMemberRunFirstFindsTheControlsMade)
{
    // Each entry is a member to run as the very first call on a window never shown.
    const struct {
        const char *name;
        std::function<void(TFrmUserMan &)> run;
    } firsts[] = {
        {"ResetView", [](TFrmUserMan &w) { w.ResetView(); }},
        {"FillComboProvider", [](TFrmUserMan &w) { w.FillComboProvider(); }},
        {"ShowProviderInfo", [](TFrmUserMan &w) { w.ShowProviderInfo(); }},
        {"ShowPasswordButtons", [](TFrmUserMan &w) { w.ShowPasswordButtons(true); }},
        {"btnCancelProviderClick", [](TFrmUserMan &w) { w.btnCancelProviderClick(); }},
    };
    for (const auto &first : firsts) {
        SCOPED_TRACE(first.name);
        // A fresh window for each entry, so the member under test really is the first to touch its
        // controls.
        TFrmUserMan fresh;
        first.run(fresh);
        EXPECT_TRUE(fresh.Built());
    }
}

TEST_F(UserManagementTest, ShowsTheSelectedProviderAndItsPatients)
{
    Select("Ann,Lee");
    EXPECT_EQ(form->Controls().edtPd_FirstName->text(), "Ann");
    // The fixture stores fGender 1 for this provider, and the combo shows it as "Male".
    EXPECT_EQ(form->Controls().cboPD_Gender->currentText(), "Male");
    EXPECT_TRUE(form->Controls().btnDeleteProvider->isEnabled());
    EXPECT_EQ(dm->qryPatientData.RecordCount(), 1);
    EXPECT_EQ(form->Controls().edtFirstName->text(), "Pat");
    // The patient row was inserted without a date of birth; this is what the edit shows for it.
    EXPECT_EQ(form->Controls().edtDateofBirth->text(), "1899-12-30");
    // The built-in account offers neither deletion nor a password change.
    Select("Guest,Guest");
    EXPECT_FALSE(form->Controls().btnDeleteProvider->isEnabled());
    EXPECT_FALSE(form->Controls().btnChangeProviderPasswd->isEnabled());
}

TEST_F(UserManagementTest, AddSavesTrimmedNamesHashedPasswordAndADefaultPatient)
{
    // The padding checks trimming on every field. " Carl " is saved as "Carl" and "O'Neil " as
    // "O'Neil", and " pw12 " is hashed as "pw12", which is what VerifyPassword checks below. The
    // apostrophe checks quoting.
    FillNew(" Carl ", "O'Neil ", " pw12 ", " pw12 ");
    EXPECT_TRUE(form->AddingProvider());
    ASSERT_TRUE(form->SaveProvider(true));
    EXPECT_EQ(ui->boxes.back().text, "Provider data has been saved!");
    EXPECT_EQ(form->Controls().cboSelProvider->currentText(), "Carl,O'Neil");
    // The apostrophe is doubled inside the SQL literal; a missing row yields 0 through Count.
    const int id = Count("SELECT fID FROM Provider_Info WHERE fFullName = 'Carl,O''Neil'");
    ASSERT_GT(id, 0);
    EXPECT_EQ(Value("SELECT fFirstName FROM Provider_Info WHERE fID = ?", {id}).toString(), "Carl");
    EXPECT_TRUE(VerifyPassword("pw12", Value("SELECT fPassword FROM Provider_Info WHERE fID = ?", {id}).toString()));
    // Adding a provider also creates exactly one patient for it.
    EXPECT_EQ(Count("SELECT count(*) FROM Patient_Info WHERE fProviderID = ?", {id}), 1);
    EXPECT_FALSE(form->AddingProvider());
}

TEST_F(UserManagementTest, NewProviderChecks)
{
    // The cases cover a first name of only a space, which counts as empty after trimming, and
    // passwords of 1 and 0 characters, both outside 2..20. They also cover a confirmation
    // differing only in case, and padded names that trim to the existing "Ann,Lee".
    struct Case {
        const char *first, *last, *password, *confirm, *message;
    } cases[] = {
        {" ", "X", "pw", "pw", "First Name cannot be empty!"},
        {"X", "", "pw", "pw", "Last Name cannot be empty!"},
        {"X", "Y", "p", "p", "The length of Password should be between 2-20 characters!"},
        {"X", "Y", "", "", "The length of Password should be between 2-20 characters!"},
        {"X", "Y", "pw", "pW", "Password does not match!"},
        {" Ann", "Lee ", "pw", "pw", "The same provider already exists!"},
    };
    for (const Case &c : cases) {
        // Cleared per case so that exactly one message, this case's own, can be required.
        ui->boxes.clear();
        FillNew(c.first, c.last, c.password, c.confirm);
        EXPECT_FALSE(form->SaveProvider(true)) << c.message;
        ASSERT_EQ(ui->boxes.size(), 1) << c.message;
        EXPECT_EQ(ui->boxes[0].text, c.message);
        EXPECT_TRUE(form->AddingProvider());
        // Leaves adding mode so the next FillNew starts from a shown provider.
        form->btnCancelProviderClick();
    }
    // Still only the seeded provider and the row the delivered database brings; no failed case
    // stored anything.
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info"), 2);
}

TEST_F(UserManagementTest, SavingWithoutGenderGivesAClearMessage)
{
    FillNew("Dan", "Fox", "pw", "pw");
    // Index -1 leaves the gender combo with no choice at all.
    form->Controls().cboPD_Gender->setCurrentIndex(-1);
    EXPECT_FALSE(form->SaveProvider(true));
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Please choose the provider's gender.");
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info"), 2);
}

TEST_F(UserManagementTest, EditingSavesTheChangedFields)
{
    Select("Ann,Lee");
    form->Controls().edtPD_City->setText("Turku");
    // setText does not emit textEdited, so the signal is emitted by hand to mark the form modified
    // as typing would.
    form->Controls().edtPD_City->textEdited("Turku");
    EXPECT_TRUE(form->Modified());
    // false saves the shown provider rather than adding a new one.
    ASSERT_TRUE(form->SaveProvider(false));
    EXPECT_EQ(Value("SELECT fCity FROM Provider_Info WHERE fID = 10").toString(), "Turku");
    EXPECT_FALSE(form->Modified());
}

TEST_F(UserManagementTest, DeleteRemovesProviderPatientsAndReadings)
{
    Select("Ann,Lee");
    form->btnDeleteProviderClick();
    EXPECT_EQ(ui->boxes.back().text, "Provider data has been deleted!");
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info WHERE fID = 10"), 0);
    // Deleting the provider also removes its patients and their readings, and drops it from the
    // combo.
    EXPECT_EQ(Count("SELECT count(*) FROM Patient_Info WHERE fProviderID = 10"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Result_Log WHERE fProviderID = 10"), 0);
    EXPECT_EQ(form->Controls().cboSelProvider->findText("Ann,Lee"), -1);
}

TEST_F(UserManagementTest, DeleteFailingHalfWayLeavesEverythingAsItWas)
{
    // A TEMP trigger exists only on the connection that created it, so it affects the data
    // module's deletes and not the test's own read connections. Any delete from Patient_Info
    // aborts, and the test expects that every row survives and no transaction stays open.
    dm->adoConn.Exec(
        "CREATE TEMP TRIGGER refuse BEFORE DELETE ON Patient_Info BEGIN SELECT RAISE(ABORT, 'disk I/O'); END");
    Select("Ann,Lee");
    form->btnDeleteProviderClick();
    ASSERT_FALSE(ui->boxes.isEmpty());
    EXPECT_TRUE(ui->boxes.back().text.startsWith("Error in saving data")) << ui->boxes.back().text.toStdString();
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info WHERE fID = 10"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Patient_Info WHERE fProviderID = 10"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Result_Log WHERE fProviderID = 10"), 1);
    EXPECT_NE(form->Controls().cboSelProvider->findText("Ann,Lee"), -1);
    EXPECT_FALSE(dm->adoConn.InTransaction());
}

TEST_F(UserManagementTest, BuiltInAccountCannotBeDeleted)
{
    Select("Guest,Guest");
    form->btnDeleteProviderClick();
    ASSERT_EQ(ui->boxes.size(), 1);
    // Refused before anything is deleted; the row with fID -1 survives.
    EXPECT_EQ(ui->boxes[0].text, "You cannot delete the default account!");
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info WHERE fID = -1"), 1);
}

TEST_F(UserManagementTest, PasswordChangesStoreHashes)
{
    // The same dialog object serves every change below, which is why RunModal resets the result
    // each time.
    ScriptedPasswd dialog;
    Select("Ann,Lee");
    dialog.oldText = "secret";
    // An apostrophe in the new password checks that it is stored through quoting-safe paths; only
    // the hash is kept, and VerifyPassword checks it.
    dialog.newText = "n3w'pw";
    form->btnChangeProviderPasswdClick();
    EXPECT_EQ(ui->boxes.back().text, "The provider's password has been changed!");
    EXPECT_TRUE(VerifyPassword("n3w'pw", Value("SELECT fPassword FROM Provider_Info WHERE fID = 10").toString()));

    // "admin-pw" is the administrator password the fixture built the database with.
    dialog.oldText = "admin-pw";
    dialog.newText = "adm'in2";
    form->btnChangeUMSPasswdClick();
    EXPECT_EQ(ui->boxes.back().text, "Password of UMS has been changed!");
    EXPECT_TRUE(VerifyPassword("adm'in2", Value("SELECT fAdminPassword FROM System_Info").toString()));
    // The data module also accepts the new administrator password, not only the stored column.
    EXPECT_TRUE(dm->CheckAdminPassword("adm'in2"));

    Select("Guest,Guest");
    // The default provider is refused with a message of its own.
    form->btnChangeProviderPasswdClick();
    EXPECT_EQ(ui->boxes.back().text, "You cannot change the password of the default Provider!");
}

TEST_F(UserManagementTest, PendingEditsAskBeforeChangingProvider)
{
    Select("Ann,Lee");
    // Marks an unsaved edit without changing any field's text.
    form->Controls().edtPD_City->textEdited("x");
    // The fake UI answers the save-or-discard question with Cancel, so the switch must be undone.
    ui->answers.push_back(MsgResult::Cancel);
    Select("Guest,Guest");
    // The combo returns to the previous provider and the edit stays pending.
    EXPECT_EQ(form->Controls().cboSelProvider->currentText(), "Ann,Lee");
    EXPECT_TRUE(form->Modified());
}

TEST_F(UserManagementTest, ScreenshotForReview)
{
    // The first-name edit shows whether the provider's fields can be typed in: the disabled colour
    // while a provider is only shown, the editable one while a new one is added; the buttons sit
    // on their light blue frames and stay inside the window at every size.
    const auto shot = [this](const QColor &nameEdit) {
        // More than half of the first-name edit's area must be the expected colour. The add button
        // must lie fully inside the picture, and more than half of its area must be the light blue
        // frame colour.
        const QImage picture = form->grab().toImage();
        const QRect edit(form->Controls().edtPd_FirstName->mapTo(form.get(), QPoint()),
                         form->Controls().edtPd_FirstName->size());
        EXPECT_GT(PixelsOfColour(picture, nameEdit, edit), edit.width() * edit.height() / 2);
        const QRect add(form->Controls().btnAddProvider->mapTo(form.get(), QPoint()),
                        form->Controls().btnAddProvider->size());
        EXPECT_TRUE(picture.rect().contains(add));
        EXPECT_GT(PixelsOfColour(picture, QColor(148, 206, 236), add), add.width() * add.height() / 2);
        return picture;
    };
    const QColor disabled(240, 240, 240);
    const QColor editable(226, 242, 252);
    form->show();
    Select("Ann,Lee");
    EXPECT_TRUE(shot(disabled).save(ScreenshotPath("user-management.png")));
    form->btnAddProviderClick();
    EXPECT_TRUE(shot(editable).save(ScreenshotPath("user-management-add.png")));
    // Resized while in adding mode, then cancelled, so the small picture shows the plain view at
    // 800x600.
    form->resize(800, 600);
    form->btnCancelProviderClick();
    const QImage small = shot(disabled);
    // grab() returns device pixels, so the expected size is scaled by the device pixel ratio.
    EXPECT_EQ(small.size(), QSize(800, 600) * form->devicePixelRatio());
    EXPECT_TRUE(small.save(ScreenshotPath("user-management-800x600.png")));
}

} // namespace
} // namespace vmk

// The login window, user management and the change-password dialog run modally as in the
// program, driven by key and mouse events while their exec() runs; the database is read after
// each run.

#include "address_space_limit.h"
#include "data/schema.h"
#include "modal_script.h"
#include "users/frm_login.h"
#include "users/frm_passwd.h"
#include "users/frm_user_man.h"
#include "users_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cstring>
#include <optional>
#include <sodium.h>

namespace vmk {
namespace {

using test::Click;
using test::ModalScript;
using test::SendKey;
using test::TypeText;

// Fixture with providers 10 and 11, each owning one patient and one result row, and the three
// account windows made fresh by each case.
class AccountsModalTest : public test::UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        AddProvider(10, "Ann", "Lee", "secret");
        AddProvider(11, "Bob", "Ray", "other");
        Exec("INSERT INTO Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName) VALUES (50, 10, 'Pat', "
             "'One', 'Pat,One'), (51, 11, 'Sam', 'Two', 'Sam,Two')");
        Exec("INSERT INTO Result_Log (fPatientID, fProviderID, fValue1) VALUES (50, 10, 120), (51, 11, 130)");
    }
    // The windows as the start-up makes them.
    void MakeWindows()
    {
        Connect();
        passwd = std::make_unique<TFrmPasswd>();
        userMan = std::make_unique<TFrmUserMan>();
        // TearDown and the looping cases reset these in the reverse of this creation order.
        login = std::make_unique<TfrmLogin>();
        // The cases look at the controls before the windows are first shown.
        userMan->Controls();
    }
    void TearDown() override
    {
        login.reset();
        userMan.reset();
        passwd.reset();
        UsersTest::TearDown();
    }
    // Picks an entry of a drop-down list as the keyboard does.
    static void Choose(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        // A missing entry records the failure and ends only this helper, since a fatal gtest
        // assertion returns from the function it is in.
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setFocus();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice;
        // emitting it runs the window's handlers as a keyboard pick would.
        emit combo->activated(index);
    }
    // The administrator tab, the password and Enter.
    void EnterAdministrator(const QString &password)
    {
        Click(login->pgControl->tabBar());
        // The click lands on the bar's centre, which need not be the administrator tab, so the
        // page is set explicitly after it.
        login->pgControl->setCurrentIndex(1);
        TypeText(login->edtPassword, password);
        SendKey(login->edtPassword, Qt::Key_Return);
    }
    int Count(const QString &query, const QVariantList &values = {}) { return Value(query, values).toInt(); }
    QStringList BoxTexts() const
    {
        QStringList texts;
        // Texts of the message boxes recorded in ui->boxes, in the order they were shown.
        for (const auto &box : ui->boxes)
            texts << box.text;
        return texts;
    }
    // Runs the window modally with the script; answers its result.
    static int Run(QDialog *window, ModalScript &script)
    {
        // The script starts before exec() so its timer already runs when the modal loop begins;
        // after exec() returns, a step left over or a timeout means a window never reached the
        // expected state.
        script.Start();
        const int result = window->exec();
        EXPECT_TRUE(script.Finished()) << script.StepsLeft() << " steps never ran";
        EXPECT_FALSE(script.TimedOut());
        return result;
    }

    std::unique_ptr<TFrmPasswd> passwd;
    std::unique_ptr<TFrmUserMan> userMan;
    std::unique_ptr<TfrmLogin> login;
};

TEST_F(AccountsModalTest, SavingOnAProviderSwitchKeepsEveryEntryOnItsOwnRowAndDeleteTakesTheShownOne)
{
    MakeWindows();
    ModalScript script;
    // The whole case is one step inside user management's modal loop, so each message-box answer
    // must be queued in ui->answers before the action that asks.
    script.When(userMan.get(), [&] {
        Choose(userMan->Controls().cboSelProvider, "Ann,Lee");
        TypeText(userMan->Controls().edtPD_City, "Turku");
        ui->answers = {MsgResult::Yes}; // save the pending edits
        Choose(userMan->Controls().cboSelProvider, "Bob,Ray");
        EXPECT_EQ(userMan->Controls().cboSelProvider->currentText(), "Bob,Ray");
        EXPECT_EQ(userMan->Controls().edtPd_FirstName->text(), "Bob");
        // Each list entry must equal the stored full name of the ID in its item data, so the save
        // during the switch cannot have put a name on another row.
        for (int i = 0; i < userMan->Controls().cboSelProvider->count(); ++i)
            EXPECT_EQ(Value("SELECT fFullName FROM Provider_Info WHERE fID = ?",
                            {userMan->Controls().cboSelProvider->itemData(i)})
                          .toString(),
                      userMan->Controls().cboSelProvider->itemText(i));
        ui->answers = {MsgResult::Yes}; // delete
        // Bob is the shown provider here, so the question must name Bob and only provider 11 may
        // go.
        Click(userMan->Controls().btnDeleteProvider);
        userMan->Controls().mnuUM_ReturnLogin->trigger();
    });
    userMan->ResetView();
    Run(userMan.get(), script);
    EXPECT_EQ(Value("SELECT fCity FROM Provider_Info WHERE fID = 10").toString(), "Turku");
    ASSERT_GE(ui->boxes.size(), 2);
    // The last two boxes are the delete question and its confirmation; the save prompt comes
    // earlier.
    const QString question = ui->boxes[ui->boxes.size() - 2].text;
    EXPECT_TRUE(question.startsWith("Deleting a provider")) << question.toStdString();
    EXPECT_TRUE(question.contains("Bob,Ray")) << question.toStdString();
    EXPECT_EQ(ui->boxes.back().text, "Provider data has been deleted!");
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info WHERE fID = 11"), 0);
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info WHERE fID = 10"), 1);
    // Ann's patient and result rows survive the deletion of another provider.
    EXPECT_EQ(Count("SELECT count(*) FROM Patient_Info WHERE fProviderID = 10"), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM Result_Log WHERE fProviderID = 10"), 1);
    EXPECT_EQ(userMan->Controls().cboSelProvider->findText("Bob,Ray"), -1);
    EXPECT_EQ(userMan->Controls().cboSelProvider->findText("Ann,Lee") >= 0, true);
}

TEST_F(AccountsModalTest, LoginWaitsAgainAfterUserManagementReturns)
{
    enum class Leave { ReturnToLogin, EscapeNotExitingThenReturn };
    // Each pass builds its own windows and clears the shared state, since the previous pass ends
    // with a provider logged in.
    for (const Leave leave : {Leave::ReturnToLogin, Leave::EscapeNotExitingThenReturn}) {
        SCOPED_TRACE(int(leave));
        MakeWindows();
        ui->boxes.clear();
        // Cleared so that a value left by an earlier pass cannot decide this one.
        QuitRequested = false;
        int userManShown = 0;
        ModalScript script;
        // Three steps: enter as administrator, leave user management, then log in as Ann from the
        // login window that waits again.
        script.When(login.get(), [&] { EnterAdministrator("admin-pw"); })
            .When(userMan.get(),
                  [&] {
                      ++userManShown;
                      if (leave == Leave::EscapeNotExitingThenReturn) {
                          ui->answers = {MsgResult::No}; // "Do you want to exit the software?"
                          // With No queued, Escape asks about exiting and is refused, so user
                          // management must still be open before the menu returns to the login.
                          SendKey(userMan.get(), Qt::Key_Escape);
                          EXPECT_TRUE(userMan->isVisible());
                      }
                      userMan->Controls().mnuUM_ReturnLogin->trigger();
                  })
            .When(login.get(), [&] {
                // The login comes back on the administrator page it was left on; the provider page
                // is chosen to log in as Ann.
                EXPECT_EQ(login->pgControl->currentIndex(), 1);
                login->pgControl->setCurrentIndex(0);
                Choose(login->cboProvider, "Ann,Lee");
                TypeText(login->edtProviderPasswd, "secret");
                Click(login->btnDataOk);
            });
        EXPECT_EQ(Run(login.get(), script), QDialog::Accepted);
        // One showing of user management means the login did not reopen it after the return.
        EXPECT_EQ(userManShown, 1);
        EXPECT_FALSE(QuitRequested);
        EXPECT_EQ(CurrentOperator.ProviderID, 10);
        // Windows and dm are dropped at the end of each pass so the next pass starts from new
        // ones.
        login.reset();
        userMan.reset();
        passwd.reset();
        dm.reset();
    }
}

// Leaving the program from user management ends the login window's run as well.
TEST_F(AccountsModalTest, ExitingFromUserManagementEndsTheLoginRun)
{
    MakeWindows();
    int loginShown = 0;
    ModalScript script;
    script
        .When(login.get(),
              [&] {
                  ++loginShown;
                  EnterAdministrator("admin-pw");
              })
        .When(userMan.get(), [&] {
            ui->answers = {MsgResult::Yes}; // "Do you want to exit the software?"
            SendKey(userMan.get(), Qt::Key_Escape);
        });
    script.Start();
    // Confirming the exit in user management ends the login's exec() with Rejected, with no login
    // step left to run.
    EXPECT_EQ(login->exec(), QDialog::Rejected);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(loginShown, 1);
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(BoxTexts(), QStringList({"Do you want to exit the software?"}));
    // The end of the program was asked of the application, whose own run is not going here: a
    // short run takes the request, so that later event loops of this test program run again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

TEST_F(AccountsModalTest, EscapeInUserManagementAsksBeforeDroppingEdits)
{
    MakeWindows();
    ModalScript script;
    script.When(userMan.get(), [&] {
        Choose(userMan->Controls().cboSelProvider, "Ann,Lee");
        TypeText(userMan->Controls().edtPD_City, "Oulu");
        ui->answers = {MsgResult::No}; // not leaving the program
        SendKey(userMan->Controls().edtPD_City, Qt::Key_Escape);
        EXPECT_TRUE(userMan->isVisible());
        EXPECT_TRUE(userMan->Modified());
        EXPECT_EQ(userMan->Controls().edtPD_City->text(), "Oulu");
        ui->answers = {MsgResult::Yes, MsgResult::Cancel}; // leave, but keep the edits
        SendKey(userMan->Controls().edtPD_City, Qt::Key_Escape);
        EXPECT_TRUE(userMan->isVisible());
        EXPECT_EQ(userMan->Controls().edtPD_City->text(), "Oulu");
        ui->answers = {MsgResult::Yes}; // save on the way back to the login
        userMan->Controls().mnuUM_ReturnLogin->trigger();
    });
    userMan->ResetView();
    Run(userMan.get(), script);
    // Escape with No asks once; Escape with Yes asks to exit and then to save, answered Cancel;
    // the return to login asks to save again, answered Yes: four boxes in this order.
    EXPECT_EQ(BoxTexts(), QStringList({"Do you want to exit the software?", "Do you want to exit the software?",
                                       "Changes not saved! Do you want to save the changes?",
                                       "Changes not saved! Do you want to save the changes?"}));
    // The city reaches the database only through that last, accepted save prompt.
    EXPECT_EQ(Value("SELECT fCity FROM Provider_Info WHERE fID = 10").toString(), "Oulu");
}

// A stored hash made with little memory: checking a password against it still works under the
// address-space limit that makes a new hash fail.
QString LightHash(const char *password)
{
    // crypto_pwhash_STRBYTES is the size libsodium gives for an encoded hash string, terminator
    // included.
    char hash[crypto_pwhash_STRBYTES];
    // The minimum operations count and 1 MiB (1u << 20 bytes) of memory keep verifying this hash
    // within the address-space limit that starves a new hash; the call returns 0 on success.
    EXPECT_EQ(crypto_pwhash_str_alg(hash, password, strlen(password), crypto_pwhash_OPSLIMIT_MIN, 1u << 20,
                                    crypto_pwhash_ALG_ARGON2ID13),
              0);
    // The encoded hash is ASCII, so Latin-1 conversion keeps it byte for byte.
    return QString::fromLatin1(hash);
}

// A password hash that cannot get its memory refuses the change and stores nothing, on each path
// that stores a password.
TEST_F(AccountsModalTest, AHashFailureStoresNothingOnEveryPasswordPath)
{
    // sodium_init returns 0, or 1 when already initialised, and -1 on failure.
    ASSERT_GE(sodium_init(), 0);
    // Both stored passwords become light hashes, so logging in and checking the old password still
    // work while a new hash is starved.
    Exec("UPDATE Provider_Info SET fPassword = ? WHERE fID = 10", {LightHash("secret")});
    Exec("UPDATE System_Info SET fAdminPassword = ?", {LightHash("admin-pw")});
    enum class Path { NewProvider, ProviderPassword, AdministratorPassword, FirstAdministratorPassword };
    for (const Path path :
         {Path::NewProvider, Path::ProviderPassword, Path::AdministratorPassword, Path::FirstAdministratorPassword}) {
        SCOPED_TRACE(int(path));
        // The first-administrator path needs an empty stored admin password; it comes last in the
        // list, so the earlier passes still have one.
        if (path == Path::FirstAdministratorPassword)
            Exec("UPDATE System_Info SET fAdminPassword = ''");
        // Snapshots taken before the pass, compared after it to show that nothing was stored.
        const QString adminBefore = Value("SELECT fAdminPassword FROM System_Info").toString();
        const QString annBefore = Value("SELECT fPassword FROM Provider_Info WHERE fID = 10").toString();
        const int providersBefore = Count("SELECT count(*) FROM Provider_Info");
        MakeWindows();
        ui->boxes.clear();
        // Optional so the limit covers only the click that hashes: it is emplaced just before and
        // reset right after, or in the next login step, leaving the other window work and the
        // checks unlimited.
        std::optional<test::AddressSpaceLimit> limit;
        ModalScript script;
        script.When(login.get(), [&] {
            if (path == Path::FirstAdministratorPassword) {
                login->pgControl->setCurrentIndex(1);
                TypeText(login->edtPassword, "fresh1");
                TypeText(login->edtConfirm, "fresh1");
                limit.emplace();
                // A fatal assertion here ends only this step; without an active limit the hash
                // would succeed and the pass would test nothing.
                ASSERT_TRUE(limit->Active());
                Click(login->btnUserOK);
                limit.reset();
                // The refused first password leaves the login open, and Cancel then ends its run.
                EXPECT_TRUE(login->isVisible());
                Click(login->btnUserCancel);
                return;
            }
            EnterAdministrator("admin-pw");
        });
        if (path != Path::FirstAdministratorPassword) {
            script.When(userMan.get(), [&] {
                if (path == Path::NewProvider) {
                    Click(userMan->Controls().btnAddProvider);
                    TypeText(userMan->Controls().edtPd_FirstName, "Cy");
                    TypeText(userMan->Controls().edtPD_LastName, "Ng");
                    TypeText(userMan->Controls().edtpd_pass1, "pw12");
                    TypeText(userMan->Controls().edtpd_pass2, "pw12");
                    limit.emplace();
                    ASSERT_TRUE(limit->Active());
                    Click(userMan->Controls().btnSaveProvider);
                    limit.reset();
                    // Still adding means the new provider was not saved; Cancel drops the form
                    // before leaving.
                    EXPECT_TRUE(userMan->AddingProvider());
                    Click(userMan->Controls().btnCancelProvider);
                } else {
                    Choose(userMan->Controls().cboSelProvider, "Ann,Lee");
                    // Ann is chosen so the provider-password path works on provider 10, whose
                    // stored hash is compared afterwards.
                    Click(path == Path::ProviderPassword ? userMan->Controls().btnChangeProviderPasswd
                                                         : userMan->Controls().btnChangeUMSPasswd);
                }
                userMan->Controls().mnuUM_ReturnLogin->trigger();
            });
            // Only the two change-password paths open the password dialog.
            if (path != Path::NewProvider)
                script.When(passwd.get(), [&] {
                    TypeText(passwd->edtOldPass, path == Path::ProviderPassword ? "secret" : "admin-pw");
                    TypeText(passwd->edtNewPass, "n3wpw");
                    TypeText(passwd->edtNewPass2, "n3wpw");
                    limit.emplace();
                    ASSERT_TRUE(limit->Active());
                    // The limit is not reset here; the following login step resets it.
                    Click(passwd->btnOK);
                });
            script.When(login.get(), [&] {
                limit.reset();
                Click(login->btnUserCancel);
            });
        }
        Run(login.get(), script);
        // Resets the limit in case a pass ended before its reset step, so the checks below run
        // without it.
        limit.reset();
        const QStringList texts = BoxTexts();
        ASSERT_FALSE(texts.isEmpty());
        const QString *failure = nullptr;
        // Keeps the last box whose text starts with the save-error text.
        for (const QString &t : texts)
            if (t.startsWith("Error in saving data"))
                failure = &t;
        ASSERT_NE(failure, nullptr) << texts.join(" | ").toStdString();
        EXPECT_TRUE(failure->contains("not enough memory")) << failure->toStdString();
        // None of the three success messages may appear on any path.
        for (const char *success : {"Provider data has been saved!", "The provider's password has been changed!",
                                    "Password of UMS has been changed!"})
            EXPECT_FALSE(texts.contains(success)) << success;
        EXPECT_EQ(Value("SELECT fAdminPassword FROM System_Info").toString(), adminBefore);
        EXPECT_EQ(Value("SELECT fPassword FROM Provider_Info WHERE fID = 10").toString(), annBefore);
        EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info"), providersBefore);
        // The admin password held in CurrentOperator must also match the stored value from before
        // the pass.
        EXPECT_EQ(CurrentOperator.AdminPassword, adminBefore);
        login.reset();
        userMan.reset();
        passwd.reset();
        dm.reset();
    }
}

TEST_F(AccountsModalTest, FirstAdministratorLoginSetsThePassword)
{
    Exec("UPDATE System_Info SET fAdminPassword = ''");
    MakeWindows();
    // Each case pairs typed text with its one message: "a" has 1 character and the 21 letters
    // exceed 20, both outside 2-20; "   " counts as empty while "ab " and "ab" do not match, so
    // spaces are dropped for the emptiness check but kept in the comparison.
    const struct Case {
        const char *password, *confirm, *message;
    } refused[] = {
        {"   ", "   ", "Password cannot be empty!"},
        {"a", "a", "The length of Password should be between 2-20 characters!"},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu", "The length of Password should be between 2-20 characters!"},
        {"ab ", "ab", "Password does not match!"},
    };
    int userManShown = 0;
    ModalScript script;
    script
        .When(login.get(),
              [&] {
                  login->pgControl->setCurrentIndex(1);
                  EXPECT_EQ(login->lblEnterUserSys->text(), "Please set UMS password");
                  EXPECT_TRUE(login->edtConfirm->isVisible());
                  for (const Case &c : refused) {
                      ui->boxes.clear();
                      // Both edits are cleared first, since TypeText adds to what an edit holds.
                      login->edtPassword->clear();
                      login->edtConfirm->clear();
                      TypeText(login->edtPassword, c.password);
                      TypeText(login->edtConfirm, c.confirm);
                      Click(login->btnUserOK);
                      EXPECT_EQ(BoxTexts(), QStringList({c.message})) << c.password;
                      EXPECT_TRUE(login->edtPassword->text().isEmpty());
                      EXPECT_TRUE(CurrentOperator.AdminPassword.isEmpty());
                  }
                  ui->boxes.clear();
                  // Only the confirm edit needs clearing: the refused case already left the
                  // password edit empty, as checked above.
                  login->edtConfirm->clear();
                  TypeText(login->edtPassword, " p'w ");
                  TypeText(login->edtConfirm, " p'w ");
                  // Return in the password edit submits as the OK button does; VerifyPassword
                  // later accepts "p'w", so the outer spaces are not part of what is stored.
                  SendKey(login->edtPassword, Qt::Key_Return);
              })
        .When(userMan.get(),
              [&] {
                  ++userManShown;
                  userMan->Controls().mnuUM_ReturnLogin->trigger();
              })
        .When(login.get(), [&] {
            // From now on the password is only checked.
            EXPECT_EQ(login->lblEnterUserSys->text(), "Enter Diabetes User Management System");
            EXPECT_FALSE(login->edtConfirm->isVisible());
            Click(login->btnUserCancel);
        });
    EXPECT_EQ(Run(login.get(), script), QDialog::Rejected);
    EXPECT_EQ(userManShown, 1);
    // No box appears for the valid password or for the later visits.
    EXPECT_TRUE(ui->boxes.isEmpty()) << BoxTexts().join(" | ").toStdString();
    const QString stored = Value("SELECT fAdminPassword FROM System_Info").toString();
    // The stored value is an Argon2id encoded hash, not the typed password.
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(VerifyPassword("p'w", stored));
    EXPECT_TRUE(QuitRequested);
}

TEST_F(AccountsModalTest, PasswordEditsShowAStarForEveryCharacter)
{
    MakeWindows();
    // The admin password is cleared in the database and in CurrentOperator so the login shows its
    // confirm edit.
    Exec("UPDATE System_Info SET fAdminPassword = ''");
    CurrentOperator.AdminPassword.clear();
    // The windows are shown without exec(), so no script is needed to reach their edits.
    login->show();
    login->pgControl->setCurrentIndex(1);
    userMan->show();
    Click(userMan->Controls().btnAddProvider);
    for (QLineEdit *edit :
         {login->edtProviderPasswd, login->edtPassword, login->edtConfirm, userMan->Controls().edtpd_pass1,
          userMan->Controls().edtpd_pass2, passwd->edtOldPass, passwd->edtNewPass, passwd->edtNewPass2}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // Polishing applies the style before the display text is read.
        edit->ensurePolished();
        edit->setText("ab1");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // Three typed characters show as three stars, so the echo character is '*'.
        EXPECT_EQ(edit->displayText(), "***");
    }
    login->hide();
    userMan->hide();
}

TEST_F(AccountsModalTest, BothProviderListsShareOneCaseInsensitiveOrderAndLastUserIndexesIt)
{
    // Names mix case and accents: "bob,B" comes before "Bob,Ray" and "zoe,Z" after "Zack,Y",
    // ignoring case, and the names with accented initials come after every name starting with Z.
    const struct {
        int id;
        const char *first, *last;
    } providers[] = {{20, "zoe", "Z"},   {21, "Émile", "E"}, {22, "bob", "B"},
                     {23, "émile", "e"}, {24, "Alice", "A"}, {25, "Zack", "Y"}};
    for (const auto &p : providers)
        AddProvider(p.id, QString::fromUtf8(p.first), QString::fromUtf8(p.last), "pw" + QString::number(p.id));
    MakeWindows();
    const QStringList expected = {"Alice,A",
                                  "Ann,Lee",
                                  "bob,B",
                                  "Bob,Ray",
                                  "Guest,Guest",
                                  "Zack,Y",
                                  "zoe,Z",
                                  QString::fromUtf8("Émile,E"),
                                  QString::fromUtf8("émile,e")};
    const auto texts = [](const QComboBox *combo) {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    };
    EXPECT_EQ(texts(userMan->Controls().cboSelProvider), expected);
    ModalScript script;
    script.When(login.get(), [&] {
        EXPECT_EQ(texts(login->cboProvider), expected);
        Choose(login->cboProvider, "zoe,Z");
        TypeText(login->edtProviderPasswd, "pw20");
        Click(login->btnDataOk);
    });
    ASSERT_EQ(Run(login.get(), script), QDialog::Accepted);
    // fLastUser stores the chosen entry's index in this shared order: 6 for "zoe,Z" (Alice 0, Ann
    // 1, bob 2, Bob 3, Guest 4, Zack 5).
    EXPECT_EQ(Count("SELECT fLastUser FROM System_Info"), expected.indexOf("zoe,Z"));
    EXPECT_EQ(CurrentOperator.ProviderID, 20);
    // Showing the login again selects the entry at that stored index, so the list reopens on zoe.
    login->FormShow();
    EXPECT_EQ(login->cboProvider->currentText(), "zoe,Z");
}

} // namespace
} // namespace vmk

/*
 * Tests for the login window's two pages: the provider page ts1 and the administrator page ts2.
 * The fixture adds providers 10 and 11 with passwords and connects. It then builds a TestLogin,
 * whose user management is a counter, and calls FormShow, which fills the provider list. Select
 * copies a user's choice by setting the combo index and calling cboProviderChange. The checks then
 * read CurrentOperator, the boxes the fake UI recorded, the quit flag, and the window's result and
 * widgets. A test that changes the database resets dm, reconnects and calls FormShow again, so the
 * list is rebuilt from the new data.
 */
#include "users/frm_login.h"

#include "core/translation.h"
#include "support/picture_checks.h"
#include "support/xvfb_display.h"
#include "users_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cstdlib>

namespace vmk {
namespace {

using test::PixelsOfColour;
using test::ScreenshotPath;

// The login window with the user management window replaced by a counter.
class TestLogin : public TfrmLogin {
public:
    // How often OK on the administrator page would have opened user management.
    int userManagerShown = 0;

protected:
    // Counts instead of opening a window, and answers true.
    bool ShowUserManager() override
    {
        ++userManagerShown;
        return true;
    }
};

class LoginWindowTest : public test::UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        AddProvider(10, "Ann", "Lee", "secret");
        AddProvider(11, "Bob", "Ray", "other");
        Connect();
        login = std::make_unique<TestLogin>();
        login->FormShow();
    }
    void TearDown() override
    {
        // The window goes first. Then the translator is reset, so the next test sees untranslated
        // text.
        login.reset();
        SetTranslator({});
        UsersTest::TearDown();
    }
    void Select(const QString &name)
    {
        // The text must be in the list; the handler is called directly after the index is set.
        login->cboProvider->setCurrentIndex(login->cboProvider->findText(name));
        login->cboProviderChange();
    }
    std::unique_ptr<TestLogin> login;
};

TEST_F(LoginWindowTest, ListsProvidersSortedWithTheirIds)
{
    // Sorted by name, each item carries its provider id: Ann,Lee (10), Bob,Ray (11), Guest,Guest
    // (-1).
    ASSERT_EQ(login->cboProvider->count(), 3);
    EXPECT_EQ(login->cboProvider->itemText(0), "Ann,Lee");
    EXPECT_EQ(login->cboProvider->itemText(2), "Guest,Guest");
    EXPECT_EQ(login->cboProvider->itemData(2).toInt(), -1);
}

TEST_F(LoginWindowTest, GuestLogsInWithoutPasswordEvenWhenItsRowHasOne)
{
    // The guest row is given a password hash, then the module is rebuilt so the window reads the
    // changed row.
    Exec("UPDATE Provider_Info SET fPassword = ? WHERE fID = -1", {HashPassword("x1")});
    dm.reset();
    Connect();
    login->FormShow();
    Select("Guest,Guest");
    EXPECT_TRUE(login->GuestSelected());
    // The guest needs no password, so its edit is hidden, and OK succeeds with nothing typed.
    EXPECT_TRUE(login->edtProviderPasswd->isHidden());
    QuitRequested = true;
    login->btnDataOkClick();
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
    EXPECT_FALSE(QuitRequested);
    EXPECT_EQ(login->result(), QDialog::Accepted);
}

TEST_F(LoginWindowTest, ProviderLogsInWithItsPasswordTypedWithBlanks)
{
    Select("Bob,Ray");
    EXPECT_FALSE(login->GuestSelected());
    // The blanks around "other" are trimmed before the check.
    login->edtProviderPasswd->setText("  other ");
    login->btnDataOkClick();
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_EQ(CurrentOperator.ProviderID, 11);
    EXPECT_EQ(CurrentOperator.ProviderName, "Bob,Ray");
    EXPECT_EQ(CurrentOperator.DisplayName, "Bob,Ray");
    // LastUser is the list index of the chosen provider: Bob,Ray is item 1 after Ann,Lee. It is
    // also stored in System_Info.
    EXPECT_EQ(CurrentOperator.LastUser, 1);
    EXPECT_EQ(Value("SELECT fLastUser FROM System_Info").toInt(), 1);
}

TEST_F(LoginWindowTest, WrongPasswordIsRefusedAndCleared)
{
    Select("Ann,Lee");
    login->edtProviderPasswd->setText("other");
    login->btnDataOkClick();
    // A wrong password gives one box, empties the edit, leaves provider 0 and keeps the dialog
    // from being accepted.
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Invalid Password!");
    EXPECT_TRUE(login->edtProviderPasswd->text().isEmpty());
    EXPECT_EQ(CurrentOperator.ProviderID, 0);
    EXPECT_NE(login->result(), QDialog::Accepted);
}

TEST_F(LoginWindowTest, TranslatedGuestNameNeverOpensAnotherAccount)
{
    // A provider whose name is the guest name's translation is still a password account.
    AddProvider(12, "Vieras", "Vieras", "pw12");
    SetTranslator([](const QString &t) { return t == "Guest,Guest" ? QString("Vieras,Vieras") : QString(); });
    dm.reset();
    Connect();
    login->FormShow();
    Select("Vieras,Vieras");
    // Selecting the provider named "Vieras,Vieras" is not a guest selection, so its password edit
    // shows and an empty password is refused.
    EXPECT_FALSE(login->GuestSelected());
    EXPECT_FALSE(login->edtProviderPasswd->isHidden());
    login->btnDataOkClick();
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Invalid Password!");
    EXPECT_EQ(CurrentOperator.ProviderID, 0);
}

TEST_F(LoginWindowTest, LastUserOutOfRangeSelectsTheFirst)
{
    // Both -1 and 99 lie outside the three entries 0 to 2, so the first entry is selected.
    for (int last : {-1, 99}) {
        CurrentOperator.LastUser = last;
        login->FillProvider();
        EXPECT_EQ(login->cboProvider->currentIndex(), 0) << last;
    }
}

TEST_F(LoginWindowTest, AdministratorTabOpensUserManagementWithThePassword)
{
    login->pgControl->setCurrentWidget(login->ts2);
    // An administrator password exists, so no confirmation is asked for.
    EXPECT_TRUE(login->edtConfirm->isHidden());
    login->edtPassword->setText("wrong");
    login->btnUserOKClick();
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Invalid Password!");
    EXPECT_EQ(login->userManagerShown, 0);
    // Accepted with its blanks trimmed, so user management opens once.
    login->edtPassword->setText(" admin-pw ");
    login->btnUserOKClick();
    EXPECT_EQ(login->userManagerShown, 1);
}

TEST_F(LoginWindowTest, NoAdministratorPasswordAsksForTheFirstOne)
{
    CurrentOperator.AdminPassword.clear();
    login->pgControl->setCurrentWidget(login->ts2);
    // With no administrator password the confirmation edit shows, for setting the first one.
    EXPECT_FALSE(login->edtConfirm->isHidden());
    login->edtPassword->setText("");
    login->btnUserOKClick();
    EXPECT_EQ(login->userManagerShown, 0);
    ASSERT_EQ(ui->boxes.size(), 1);
    // The empty password is refused and nothing is stored.
    EXPECT_EQ(ui->boxes[0].text, "Password cannot be empty!");
    EXPECT_TRUE(CurrentOperator.AdminPassword.isEmpty());
}

TEST_F(LoginWindowTest, EscapeAndCancelSetTheQuitFlag)
{
    // Escape, Cancel and closing the window each set the quit flag. The flag is reset, and the
    // window shown again, between the three checks.
    login->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(login.get(), &escape);
    EXPECT_TRUE(QuitRequested);
    EXPECT_FALSE(login->isVisible());
    QuitRequested = false;
    login->show();
    login->btnDataCancel->click();
    EXPECT_TRUE(QuitRequested);
    QuitRequested = false;
    login->show();
    login->close();
    EXPECT_TRUE(QuitRequested);
}

TEST_F(LoginWindowTest, ScreenshotForReview)
{
    // The open page's caption is written in dark red, its OK button sits on its light blue frame.
    const auto check = [this](const QImage &shot, int page, const QPushButton *ok) {
        // For each tab, its caption rectangle is mapped into the window's coordinates. Only the
        // open page's caption has more than 10 dark red pixels.
        const QTabBar *bar = login->pgControl->tabBar();
        for (int tab = 0; tab < bar->count(); ++tab) {
            const QRect caption(bar->mapTo(login.get(), bar->tabRect(tab).topLeft()), bar->tabRect(tab).size());
            EXPECT_EQ(PixelsOfColour(shot, QColor(136, 0, 0), caption, 40) > 10, tab == page) << tab;
        }
        const QRect face(ok->mapTo(login.get(), QPoint()), ok->size());
        // More than half of the OK button's area is light blue.
        EXPECT_GT(PixelsOfColour(shot, QColor(148, 206, 236), face), face.width() * face.height() / 2);
    };
    login->show();
    Select("Ann,Lee");
    EXPECT_EQ(login->cboProvider->currentText(), "Ann,Lee");
    const QImage shot = login->grab().toImage();
    check(shot, 0, login->btnDataOk);
    EXPECT_TRUE(shot.save(ScreenshotPath("login.png")));
    login->pgControl->setCurrentWidget(login->ts2);
    const QImage administrator = login->grab().toImage();
    check(administrator, 1, login->btnUserOK);
    EXPECT_NE(administrator, shot);
    EXPECT_TRUE(administrator.save(ScreenshotPath("login-administrator.png")));
    // The first administrator login: the confirmation row under the password.
    CurrentOperator.AdminPassword.clear();
    // The confirmation row is checked on entering the page, so the page is left and entered again
    // after the password is cleared.
    login->pgControl->setCurrentWidget(login->ts1);
    login->pgControl->setCurrentWidget(login->ts2);
    EXPECT_TRUE(login->edtConfirm->isVisible());
    EXPECT_GT(login->edtConfirm->y(), login->edtPassword->y());
    const QImage first = login->grab().toImage();
    check(first, 1, login->btnUserOK);
    const QRect confirm(login->edtConfirm->mapTo(login.get(), QPoint()), login->edtConfirm->size());
    // The confirmation area differs from the same area in the earlier administrator shot.
    EXPECT_NE(first.copy(confirm), administrator.copy(confirm));
    EXPECT_TRUE(first.save(ScreenshotPath("login-first-administrator.png")));
}

} // namespace
} // namespace vmk

/*
 * Tests for the guest's automatic login. A test may first change the guest row with Exec, then
 * calls Connect, and only then AutoLoginGuest, so the login reads the changed data. The checks
 * then look at CurrentOperator, the message boxes the fake UI collected, the quit flag and the
 * patient query.
 */
#include "users/frm_login.h"

#include "core/translation.h"
#include "users_fixture.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The guest's automatic login, on the delivered database as it stands or as a test changed it.
class AutoLoginTest : public test::UsersTest {
protected:
    TfrmLogin login;
};

TEST_F(AutoLoginTest, LogsInAsTheGuestAndClearsTheQuitFlag)
{
    Connect();
    // Set first, so the check below proves that AutoLoginGuest cleared it.
    QuitRequested = true;
    login.AutoLoginGuest();
    EXPECT_FALSE(QuitRequested);
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
    EXPECT_EQ(CurrentOperator.ProviderName, "Guest,Guest");
    EXPECT_EQ(CurrentOperator.DisplayName, "Guest,Guest");
    EXPECT_TRUE(ui->boxes.isEmpty());
    // The guest's patients are the user management's list now.
    EXPECT_EQ(dm->qryPatientData.RecordCount(), 2);
    EXPECT_FALSE(login.isVisible());
}

TEST_F(AutoLoginTest, GuestRowWithOtherNamesStillShowsGuestGuest)
{
    // Provider names and display name stay "Guest,Guest" whatever the row's first and last names
    // hold.
    Exec("UPDATE Provider_Info SET fFirstName = 'Visitor', fLastName = 'Someone' WHERE fID = -1");
    Connect();
    login.AutoLoginGuest();
    EXPECT_EQ(CurrentOperator.DisplayName, "Guest,Guest");
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
}

TEST_F(AutoLoginTest, GuestRowIsFoundAsTheDatabaseComparesNames)
{
    // Only the letter case of the full name differs, yet row -1 is still found, with no error box.
    Exec("UPDATE Provider_Info SET fFullName = 'GUEST,guest' WHERE fID = -1");
    Connect();
    login.AutoLoginGuest();
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
    EXPECT_EQ(CurrentOperator.ProviderName, "Guest,Guest");
}

TEST_F(AutoLoginTest, TranslatedGuestNameDoesNotChangeTheLookUp)
{
    Connect();
    // The guest name is translated, yet the login still finds row -1.
    SetTranslator([](const QString &t) { return t == "Guest,Guest" ? QString("Vieras,Vieras") : QString(); });
    login.AutoLoginGuest();
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
    EXPECT_EQ(CurrentOperator.ProviderName, "Guest,Guest");
}

TEST_F(AutoLoginTest, MissingGuestGivesOneErrorBoxAndProviderZero)
{
    // With no guest row there is exactly one error box and provider 0, and the quit flag stays
    // clear.
    Exec("DELETE FROM Provider_Info WHERE fFullName = 'Guest,Guest'");
    Connect();
    login.AutoLoginGuest();
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Error occurs");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(CurrentOperator.ProviderID, 0);
    EXPECT_EQ(CurrentOperator.DisplayName, "Guest,Guest");
    EXPECT_FALSE(QuitRequested);
}

} // namespace
} // namespace vmk

#include "users/frm_login.h"

#include "core/globals.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/delivered_database.h"
#include "data/sqlite_db.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace vmk {
namespace {

class AutoLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = QString::fromStdString(dir.path());
        QDir().mkpath(root + "/data/data");
        AppPath = root + "/";
        DebugPath = root + "/";
        DataRoot = root + "/data";
        database = DataRoot + "/data/data1.dat";
        ASSERT_TRUE(BuildDeliveredDatabase(database, kDefaultKey));
        CurrentOperator = TOperator();
        QuitRequested = false;
    }
    void TearDown() override
    {
        dm.reset();
        CurrentOperator = TOperator();
        QuitRequested = false;
    }
    void Change(const QString &statement)
    {
        SqliteDb db;
        ASSERT_TRUE(db.Open(database, kDefaultKey));
        db.Exec(statement);
    }
    void Connect() { dm = std::make_unique<TDM>(); }

    static constexpr const char *kDefaultKey = "8317QWPkrtB";
    test::TempDir dir;
    test::ScopedFakeUi ui;
    QString database;
    std::unique_ptr<TDM> dm;
    TfrmLogin login;
};

TEST_F(AutoLoginTest, LogsInAsTheGuestAndClearsTheQuitFlag)
{
    Connect();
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
    Change("UPDATE Provider_Info SET fFirstName = 'Visitor', fLastName = 'Someone' WHERE fID = -1");
    Connect();
    login.AutoLoginGuest();
    EXPECT_EQ(CurrentOperator.DisplayName, "Guest,Guest");
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
}

TEST_F(AutoLoginTest, GuestRowIsFoundAsTheDatabaseComparesNames)
{
    Change("UPDATE Provider_Info SET fFullName = 'GUEST,guest' WHERE fID = -1");
    Connect();
    login.AutoLoginGuest();
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
    EXPECT_EQ(CurrentOperator.ProviderName, "Guest,Guest");
}

TEST_F(AutoLoginTest, TranslatedGuestNameDoesNotChangeTheLookUp)
{
    Connect();
    SetTranslator([](const QString &t) { return t == "Guest,Guest" ? QString("Vieras,Vieras") : QString(); });
    login.AutoLoginGuest();
    EXPECT_EQ(CurrentOperator.ProviderID, -1);
    EXPECT_EQ(CurrentOperator.ProviderName, "Guest,Guest");
}

TEST_F(AutoLoginTest, MissingGuestGivesOneErrorBoxAndProviderZero)
{
    Change("DELETE FROM Provider_Info WHERE fFullName = 'Guest,Guest'");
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

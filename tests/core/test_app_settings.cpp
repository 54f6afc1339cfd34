/*
 * Tests how InitAppPaths builds the data root and the per-user debug folder from VMK_DATA_ROOT and
 * XDG_DATA_HOME, then loads APP.INI into GlobalOption. It also tests how SaveLanguageId and
 * SaveFirstStart write single keys back. Each test gets fresh temporary folders named by those
 * variables, a fake UI that records message boxes, and a GlobalOption reset before and after it.
 * Problems show up either as a recorded box or as a line in Vmk.dbg under DebugPath, which the
 * tests read back.
 */
#include "core/app_settings.h"

#include "core/globals.h"
#include "support/fake_ui_services.h"
#include "support/file_modes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vmk {
namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    // The reset before each test keeps values left by another test from passing for defaults.
    void SetUp() override { GlobalOption = TGlobalOption(); }
    // The path globals are emptied afterwards, or they would still name this test's temporary
    // folders.
    void TearDown() override
    {
        GlobalOption = TGlobalOption();
        AppPath.clear();
        DebugPath.clear();
        DataRoot.clear();
    }

    std::string IniPath() const { return dataDir.file("APP.INI"); }

    // Members are built in declaration order, so both folders must come before the ScopedEnv
    // members that read their paths; the variables are then also restored before the folders go.
    test::TempDir dataDir;
    test::TempDir userDir;
    test::ScopedEnv dataRoot{"VMK_DATA_ROOT", dataDir.path()};
    test::ScopedEnv xdg{"XDG_DATA_HOME", userDir.path()};
    test::ScopedFakeUi ui;
};

TEST_F(AppSettingsTest, WithoutAppIniEverySettingHasItsDefault)
{
    // Non-default values are set first to show that InitAppPaths writes every default itself
    // rather than keeping what was there.
    GlobalOption.LanguageID = 7;
    GlobalOption.MaxHi = 1;
    InitAppPaths();

    EXPECT_EQ(DataRoot, QString::fromStdString(dataDir.path()));
    EXPECT_EQ(DebugPath, QString::fromStdString(userDir.path()) + "/VorlenDMS/");
    EXPECT_TRUE(QFileInfo(DebugPath).isDir());
    EXPECT_TRUE(AppPath.endsWith('/'));
    EXPECT_TRUE(QFileInfo(AppPath).isDir());
    EXPECT_TRUE(ui->boxes.isEmpty());

    const TGlobalOption &o = GlobalOption;
    EXPECT_EQ(o.Title, "Vorlen Diabetes Management Software");
    EXPECT_EQ(o.IconFile, "Image/OrmetLogo.ico");
    EXPECT_EQ(o.LogoFile, "Image/OrmetLogo.bmp");
    EXPECT_EQ(o.BackgroundFile, "Image/MainbkGround.jpg");
    EXPECT_EQ(o.DisableColor, 15790320u);
    EXPECT_EQ(o.LanguageID, 1033);
    EXPECT_FLOAT_EQ(o.MaxHi, 600);
    EXPECT_FLOAT_EQ(o.MinHi, 20);
    EXPECT_FLOAT_EQ(o.MaxLow, 600);
    EXPECT_FLOAT_EQ(o.MinLow, 20);
    EXPECT_FLOAT_EQ(o.MaxHi1, 33.3f);
    EXPECT_FLOAT_EQ(o.MinHi1, 1.1f);
    EXPECT_FLOAT_EQ(o.MaxLow1, 33.3f);
    EXPECT_FLOAT_EQ(o.MinLow1, 1.1f);
    EXPECT_TRUE(o.FirstStart);
}

TEST_F(AppSettingsTest, APartialFileKeepsTheDefaultsOfItsMissingKeys)
{
    // Keys match whatever their case and with blanks around the equals sign ("minlow = 40"), and a
    // backslash in a path becomes a slash. MaxHi1 written as 250 is expected as 25.0, and keys
    // absent from the file keep their defaults.
    test::WriteTextFile(IniPath(), "[METERS]\r\nMaxHi1=250\r\nminlow = 40\r\n"
                                   "[APPEARANCE]\r\nTitle=Clinic\r\nLogo=Image\\Clinic.bmp\r\n"
                                   "DisableColor=0000ff\r\n"
                                   "[STARTUP]\r\nFirst=0\r\n[LANGUAGE]\r\nLanguageID=2052\r\n");
    InitAppPaths();
    const TGlobalOption &o = GlobalOption;
    EXPECT_FLOAT_EQ(o.MaxHi1, 25.0f);
    EXPECT_FLOAT_EQ(o.MinLow, 40);
    EXPECT_FLOAT_EQ(o.MaxHi, 600);
    EXPECT_FLOAT_EQ(o.MinHi1, 1.1f);
    EXPECT_EQ(o.Title, "Clinic");
    EXPECT_EQ(o.LogoFile, "Image/Clinic.bmp");
    EXPECT_EQ(o.IconFile, "Image/OrmetLogo.ico");
    // The colour text 0000ff is not stored as its plain hex value 255 but as 16711680.
    EXPECT_EQ(o.DisableColor, 16711680u);
    EXPECT_FALSE(o.FirstStart);
    EXPECT_EQ(o.LanguageID, 2052);
}

TEST_F(AppSettingsTest, ABadColourOrNumberKeepsTheDefaultAndTheColourIsLogged)
{
    // Here lines end with a line feed alone, while the other tests use CR LF; G is not a hex digit
    // and lots is not a number.
    test::WriteTextFile(IniPath(), "[APPEARANCE]\nDisableColor=F0F0G0\n[METERS]\nMaxHi=lots\n");
    InitAppPaths();
    EXPECT_EQ(GlobalOption.DisableColor, 15790320u);
    EXPECT_FLOAT_EQ(GlobalOption.MaxHi, 600);
    // Only the colour's log line is looked for; the bad number is checked only through its kept
    // default.
    const std::string log = test::ReadTextFile((DebugPath + "Vmk.dbg").toStdString());
    EXPECT_NE(log.find("DisableColor \"F0F0G0\""), std::string::npos) << log;
}

TEST_F(AppSettingsTest, SavingTheLanguageRewritesOnlyThatKey)
{
    // The spaces around Title, the blank line and the CR LF endings show that the save touches
    // nothing but the LanguageID value.
    const std::string before = "[APPEARANCE]\r\nTitle = My clinic \r\n\r\n[LANGUAGE]\r\n"
                               "LanguageID=1033\r\n[STARTUP]\r\nFirst=0\r\n";
    test::WriteTextFile(IniPath(), before);
    InitAppPaths();
    GlobalOption.LanguageID = 1031;
    ASSERT_TRUE(SaveLanguageId());

    std::string expected = before;
    // 15 is the length of "LanguageID=1033", so only that key's text differs in the expected
    // bytes.
    expected.replace(expected.find("LanguageID=1033"), 15, "LanguageID=1031");
    EXPECT_EQ(test::ReadTextFile(IniPath()), expected);
    ReadAppIni();
    EXPECT_EQ(GlobalOption.LanguageID, 1031);
    EXPECT_EQ(GlobalOption.Title, "My clinic");
}

TEST_F(AppSettingsTest, SavingTheFirstStartCreatesTheFileWhenMissing)
{
    InitAppPaths();
    GlobalOption.FirstStart = false;
    ASSERT_TRUE(SaveFirstStart());
    // It is set back to true so that only the saved file can make ReadAppIni report false.
    GlobalOption.FirstStart = true;
    ReadAppIni();
    EXPECT_FALSE(GlobalOption.FirstStart);
    // A file created from nothing holds one section with LF line endings.
    EXPECT_EQ(test::ReadTextFile(IniPath()), "[STARTUP]\nFirst=0\n");
}

TEST_F(AppSettingsTest, AFailedSaveIsLogged)
{
    // This nested variable points the data root at a folder that does not exist, while DebugPath
    // still leads to a usable folder for the log.
    test::ScopedEnv missing("VMK_DATA_ROOT", dataDir.file("no/such/folder"));
    InitAppPaths();
    EXPECT_FALSE(SaveLanguageId());
    const std::string log = test::ReadTextFile((DebugPath + "Vmk.dbg").toStdString());
    EXPECT_NE(log.find("Cannot write LanguageID"), std::string::npos) << log;
}

TEST_F(AppSettingsTest, AnUncreatableDebugFolderWarnsAndStillBuildsEveryPath)
{
    // A plain file where the per-user folder should be blocks its creation, even for root.
    test::WriteTextFile(userDir.file("blocker"), "");
    test::ScopedEnv blocked("XDG_DATA_HOME", userDir.file("blocker"));
    test::WriteTextFile(IniPath(), "[LANGUAGE]\nLanguageID=1036\n");
    InitAppPaths();

    // Exactly one warning box is shown, and the start goes on: both paths are built and APP.INI is
    // still read.
    ASSERT_EQ(ui->boxes.size(), 1);
    const test::FakeUiServices::Box &box = ui->boxes.first();
    // The folder is named as it was being made, before its trailing separator was added.
    const QString folder = QString::fromStdString(userDir.file("blocker")) + "/VorlenDMS";
    EXPECT_TRUE(box.text.startsWith("Error in create folder " + folder + "\r\n")) << box.text.toStdString();
    EXPECT_GT(box.text.size(), ("Error in create folder " + folder + "\r\n").size());
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(DebugPath, QString::fromStdString(userDir.file("blocker")) + "/VorlenDMS/");
    EXPECT_EQ(DataRoot, QString::fromStdString(dataDir.path()));
    EXPECT_EQ(GlobalOption.LanguageID, 1036);
}

TEST_F(AppSettingsTest, ThePerUserFolderIsOnlyItsUsers)
{
    // With umask 0 any mode wider than 0700 would show, so the modes checked below are set by the
    // code.
    test::ScopedUmask umask(0);
    // A fresh account: neither the folder nor its parent exists yet.
    test::ScopedEnv fresh("XDG_DATA_HOME", userDir.file("share"));
    InitAppPaths();
    EXPECT_EQ(test::ModeOf(userDir.file("share/VorlenDMS")), 0700u);
    EXPECT_EQ(test::ModeOf(userDir.file("share")), 0700u);

    // A folder an older version left open to everyone is closed.
    ::chmod(userDir.file("share/VorlenDMS").c_str(), 0755);
    // The second start narrows the existing folder back to 0700 and shows no box.
    InitAppPaths();
    EXPECT_EQ(test::ModeOf(userDir.file("share/VorlenDMS")), 0700u);
    EXPECT_TRUE(ui->boxes.isEmpty());
}

} // namespace
} // namespace vmk

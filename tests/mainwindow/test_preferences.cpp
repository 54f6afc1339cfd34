/*
 * Checks the preferences page: choosing a language and a unit, saving both to the System_Info row
 * and the global options, and how the data grid, unit list and translated texts follow. The
 * PreferencesTest fixture writes a small language file into a numbered folder under AppPath and
 * points the language manager there. It then fills both combos with mg/dL selected and adds two
 * readings. Choose selects a language and a unit and runs the same handlers a user's choice would.
 * Further tests cover Cancel, a failing trigger, a database that cannot grow, an APP.INI path that
 * cannot be written and the default unit each language gets.
 */
#include "report_page_fixture.h"

#include "core/app_settings.h"
#include "data/language_file.h"
#include "support/temp_dir.h"
#include "widgets/data_module_combos.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

namespace vmk {
namespace {

using test::ReportPageTest;

// A language that translates both unit names, made by the test in the program folder.
class PreferencesTest : public ReportPageTest {
protected:
    // The file translates both unit names and two interface texts, so the tests can tell
    // translated display texts apart from the unit values kept as item data.
    void SetUp() override
    {
        QDir().mkpath(AppPath + "1035");
        test::WriteTextFile((AppPath + "1035/Vmk.lng").toStdString(),
                            "mg/dL=mg/dl (FI)\nmmol/L=mmol/l (FI)\nLast 30 days=Viim. 30 pv\nNormal=Normaali\n");
        dm->LanMan.SetLanguagePath(AppPath);
        FillLanguageCombo(*dm, w().cboLanguage);
        w().FillUnitsCombo();
        w().cboUnits->setCurrentIndex(w().cboUnits->findData("mg/dL"));
        GlobalOption.MeterSetting.UnitText = "mg/dL";
        AddReadings({130, 131});
    }
    // Sets each combo by its item data, not its text, then calls its select handler as a user's
    // choice would; the language is chosen before the unit.
    void Choose(int languageId, const char *unit)
    {
        w().cboLanguage->setCurrentIndex(w().cboLanguage->findData(languageId));
        w().cboLanguageSelect();
        w().cboUnits->setCurrentIndex(w().cboUnits->findData(QLatin1String(unit)));
        w().cboUnitsSelect();
    }
    // Reads one field of the System_Info row; the condition 1 = ? bound to 1 matches every row of
    // that table.
    QString Stored(const char *field)
    {
        QVariant value;
        dm->LookupValue(QLatin1String(field), "System_Info", value, "1 = ?", {1});
        return value.toString();
    }
    // Background of column 3 of the data grid at the given row: the colour a reading gets when
    // compared with the targets.
    QColor ValueColour(int row)
    {
        return w().GridDataList->model()->index(row, 3).data(Qt::BackgroundRole).value<QColor>();
    }
};

TEST_F(PreferencesTest, ATranslatedUnitNameKeepsTheUnit)
{
    Choose(1035, "mg/dL");
    EXPECT_TRUE(w().PrefsChanged);
    EXPECT_TRUE(w().SavePreferences(nullptr));
    EXPECT_FALSE(w().PrefsChanged);
    EXPECT_EQ(GlobalOption.LanguageID, 1035);
    EXPECT_EQ(GlobalOption.MeterSetting.UnitText, "mg/dL");
    EXPECT_EQ(GlobalOption.MeterSetting.UnitScale, 1.0f);
    EXPECT_EQ(Stored("fUnit"), "mg/dL");
    EXPECT_EQ(Stored("fDefaultlanguageID"), "1035");
    // With mg/dL kept, the grid stays on fValue1 even though the language changed.
    EXPECT_EQ(ValueField, "fValue1");
    // The unit list now shows translated texts but still carries the unit values.
    w().FillUnitsCombo();
    EXPECT_EQ(w().cboUnits->itemText(0), "mg/dl (FI)");
    EXPECT_EQ(w().cboUnits->itemData(0).toString(), "mg/dL");
    // 130 stays within the 130 target instead of being scaled.
    EXPECT_EQ(ValueColour(0), QColor(255, 255, 0));
    EXPECT_EQ(ValueColour(1), QColor(0, 0, 255));
    EXPECT_EQ(w().cboData_DateRange->itemText(4), "Viim. 30 pv");
    QVariant typeText;
    dm->LookupValue("fValueTypeText", "Result_Value_Type", typeText, "fValueTypeBase = ?", {"Normal"});
    EXPECT_EQ(typeText.toString(), "Normaali");
}

TEST_F(PreferencesTest, MmolSwitchesScaleColumnsAndStoredValues)
{
    Choose(1033, "mmol/L");
    EXPECT_TRUE(w().SavePreferences(nullptr));
    EXPECT_EQ(GlobalOption.MeterSetting.UnitText, "mmol/L");
    EXPECT_FLOAT_EQ(GlobalOption.MeterSetting.UnitScale, 0.055555556f);
    // Only the first 11 characters are compared, so digits stored beyond them do not matter.
    EXPECT_EQ(Stored("fUnitScale").left(11), "0.055555556");
    EXPECT_EQ(Stored("fUnit"), "mmol/L");
    EXPECT_EQ(ValueField, "fValue2");
    EXPECT_EQ(ValueFormat, "'0.0'");
    EXPECT_EQ(HypoField, "fTarget_Hypo2");
    EXPECT_EQ(ValueColour(0), QColor(255, 255, 0));
}

TEST_F(PreferencesTest, CancelRestoresAndAFailedSaveIsShown)
{
    Choose(1035, "mmol/L");
    // The first Cancel uses the No answer and keeps the changes; the second Cancel restores the
    // stored choices.
    ui->answers = {MsgResult::No};
    w().btnCancelPortsClick(w().btnCancelPorts);
    EXPECT_TRUE(w().PrefsChanged);
    w().btnCancelPortsClick(w().btnCancelPorts);
    EXPECT_FALSE(w().PrefsChanged);
    EXPECT_EQ(w().cboLanguage->currentData().toInt(), 1033);
    EXPECT_EQ(w().cboUnits->currentData().toString(), "mg/dL");

    // The three values are written together or not at all.
    dm->ExecSQL("CREATE TRIGGER NoScale BEFORE UPDATE OF fUnitScale ON System_Info "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The trigger aborts the fUnitScale update. fUnit must therefore stay mg/dL, and the error
    // text must carry the trigger's message.
    Choose(1033, "mmol/L");
    ui->boxes.clear();
    EXPECT_FALSE(w().SavePreferences(nullptr));
    EXPECT_EQ(Stored("fUnit"), "mg/dL");
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Error in saving data"));
    EXPECT_TRUE(ui->boxes[0].text.contains("disk full"));
}

// A database that cannot grow: System_Info's row is padded until its page is full, so that the
// one byte more of "mmol/L" needs a page the database may not have.
TEST_F(PreferencesTest, AFullDatabaseDuringTheSaveShowsTheRealReason)
{
    SqliteDb &db = dm->adoConn;
    // Capping max_page_count at the current page count stops the file from growing.
    const int pages = db.QueryValue(QStringLiteral("PRAGMA page_count"))->toInt();
    db.QueryValue(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
    int fits = 0;
    // Binary search for the longest fCom text that still fits. A length that fits raises low and a
    // failing one lowers high; for example, 35000 failing narrows the search to 0..34999.
    for (int low = 0, high = 70000; low <= high;) {
        const int length = (low + high) / 2;
        try {
            db.Exec(QStringLiteral("Update System_Info Set fCom=?"), {QString(length, QLatin1Char('x'))});
            fits = length;
            low = length + 1;
        } catch (const DatabaseError &) {
            high = length - 1;
        }
    }
    // Leaves the row at the longest length that fits, so its page is full.
    db.Exec(QStringLiteral("Update System_Info Set fCom=?"), {QString(fits, QLatin1Char('x'))});
    ASSERT_GT(fits, 0);

    Choose(1033, "mmol/L");
    ui->boxes.clear();
    EXPECT_FALSE(w().SavePreferences(nullptr));
    ASSERT_EQ(ui->boxes.size(), 1);
    const QString text = ui->boxes[0].text;
    EXPECT_TRUE(text.startsWith("Error in saving data")) << text.toStdString();
    EXPECT_TRUE(text.contains("full")) << text.toStdString();
    // The text must give the full-database reason, not a message about a missing transaction.
    EXPECT_FALSE(text.contains("no transaction")) << text.toStdString();
    EXPECT_EQ(Stored("fUnit"), "mg/dL");
    EXPECT_FALSE(db.InTransaction());

    // Lifting the cap lets the same save go through.
    db.QueryValue(QStringLiteral("PRAGMA max_page_count=1000000"));
    ui->boxes.clear();
    EXPECT_TRUE(w().SavePreferences(nullptr));
    EXPECT_EQ(Stored("fUnit"), "mmol/L");
}

// The language is also kept in APP.INI; when that cannot be written the user hears why, since
// the language would come back as the old one at the next start.
TEST_F(PreferencesTest, ALanguageThatCannotBeWrittenToAppIniIsShown)
{
    // A folder at the APP.INI path makes writing that file fail while the database write still
    // succeeds.
    ASSERT_TRUE(QDir().mkpath(AppIniFileName())); // a folder where the file should be
    Choose(1035, "mg/dL");
    ui->boxes.clear();
    EXPECT_FALSE(w().SavePreferences(nullptr));
    ASSERT_EQ(ui->boxes.size(), 1);
    const QString text = ui->boxes[0].text;
    EXPECT_TRUE(text.startsWith("Error in saving data")) << text.toStdString();
    EXPECT_TRUE(text.contains("LanguageID")) << text.toStdString();
    EXPECT_TRUE(text.contains(AppIniFileName())) << text.toStdString();
    EXPECT_EQ(Stored("fUnit"), "mg/dL") << "the database part is still stored";

    QDir().rmdir(AppIniFileName());
    Choose(1033, "mg/dL");
    ui->boxes.clear();
    EXPECT_TRUE(w().SavePreferences(nullptr));
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(PreferencesTest, DefaultUnitByLanguage)
{
    // Each language ID maps to its default unit. 2052 sets none, so the preset "kept" stays.
    const std::pair<int, const char *> cases[] = {{1033, "mg/dL"},  {1036, "mg/dL"},  {1046, "mg/dL"}, {2025, "mg/dL"},
                                                  {1035, "mmol/L"}, {2077, "mmol/L"}, {2052, "kept"}};
    for (const auto &[id, unit] : cases) {
        // Reset before each case, so a unit left by the previous case cannot pass for a default.
        GlobalOption.MeterSetting.UnitText = "kept";
        w().SetDefaultUnits(id);
        EXPECT_EQ(GlobalOption.MeterSetting.UnitText, unit) << id;
    }
}

} // namespace
} // namespace vmk

/*
 * Tests how the data module connects to its database through DataModuleFixture, and what the open
 * connection then offers. A normal connect reads the meter settings and opens the shared queries.
 * A missing file, a wrong key or an exception from a hook each lead to a failure message, and
 * unusable System_Info or Device_Type values lead to fallbacks. Most tests either call Connect()
 * on the fixture's database or build a fresh file with BuildDatabase, change it with Prepare, and
 * then call CreateDataModule so the change is seen at connect time. The last tests use ExecSQL,
 * LookupValue and NewID on the open connection, and all results are read from ui->boxes,
 * QuitRequested and DebugLog().
 */
#include "data_module_fixture.h"

#include "core/translation.h"
#include "data/delivered_database.h"
#include "data/password_hash.h"
#include "data/schema.h"
#include "data/sqlite_db.h"

#include <QFile>
#include <stdexcept>

namespace vmk {
namespace {

using test::DataModuleFixture;

TEST_F(DataModuleFixture, ConnectsOpensQueriesAndReadsSystemSettings)
{
    // A good connect shows no message box and logs a line that names the database path.
    Connect();
    EXPECT_TRUE(ui->boxes.isEmpty());
    EXPECT_TRUE(DebugLog().contains("Connect to Database " + databasePath)) << DebugLog().toStdString();
    // The global DM points at the fixture's module while it lives; the reset below must clear it
    // again.
    EXPECT_EQ(DM, dm.get());
    // These values are read at connect from System_Info and from the Device_Type row of the
    // default meter type.
    const TMeterSetting &m = GlobalOption.MeterSetting;
    EXPECT_EQ(m.UnitText, "mg/dL");
    EXPECT_EQ(m.DefaultUnit, "mg/dL");
    EXPECT_FLOAT_EQ(m.UnitScale, 1.0f);
    EXPECT_EQ(m.DefaultMeterType, "Vorlen Zarnik");
    EXPECT_EQ(m.DefaultHighValue, 180);
    EXPECT_EQ(m.DefaultLowValue, 80);
    EXPECT_EQ(m.DefaultHypoValue, 70);
    EXPECT_EQ(m.RangeHi, 600);
    EXPECT_EQ(m.RangeLow, 20);
    // No administrator password until the administrator sets one.
    EXPECT_TRUE(CurrentOperator.AdminPassword.isEmpty());
    EXPECT_TRUE(dm->qryCheckData.Active());
    EXPECT_TRUE(dm->qryCheckDataEntry.Active());
    // The readings query is open but empty: rows arrive only when OpenReadings asks for them.
    EXPECT_TRUE(dm->qryCheckDataEntry.IsEmpty());
    EXPECT_TRUE(dm->qryPatientData.Active());
    ASSERT_TRUE(dm->qryProviderData.Active());
    EXPECT_TRUE(dm->qryProviderData.Locate(col::fFullName, "Guest,Guest"));
    // The translator is the data module's language manager.
    EXPECT_TRUE(HasTranslator());
    // Destroying the module must also remove its translator and null DM, so no global is left
    // pointing at a freed object.
    dm.reset();
    EXPECT_FALSE(HasTranslator());
    EXPECT_EQ(DM, nullptr);
}

// One language to try against a missing file: the expected start of the box text and its caption,
// or nulls where no box is expected.
struct MissingCase {
    int languageId;
    const char *start;
    const char *caption;
};

TEST_F(DataModuleFixture, MissingDatabaseShowsItsMessageAndQuits)
{
    // A language without a text of its own (2052 among them) gets no box; the log has the reason.
    const MissingCase cases[] = {
        {1033, "Database File ", "Error"}, {1035, "Tiedostoa ", "Virhe"}, {2077, "Databasfilen ", "Fel"},
        {2052, nullptr, nullptr},          {4242, nullptr, nullptr},      {1033, "Database File ", "Error"},
    };
    // The list ends with 1033 again after the languages that get no box, so the final checks see
    // English text, not a leftover from an earlier case.
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.languageId);
        ui->boxes.clear();
        // Reset per case, so a quit requested by an earlier case cannot satisfy this case's check.
        QuitRequested = false;
        GlobalOption.LanguageID = c.languageId;
        // No BuildDatabase runs in this test, so the file at databasePath is expected to be
        // absent.
        CreateDataModule();
        EXPECT_TRUE(QuitRequested);
        if (!c.start) {
            EXPECT_TRUE(ui->boxes.isEmpty());
            EXPECT_TRUE(DebugLog().contains("Database File " + databasePath + " doesn't Exist!"));
            dm.reset();
            continue;
        }
        ASSERT_EQ(ui->boxes.size(), 1);
        // Only the prefix is compared, because the rest of the text holds the path.
        EXPECT_EQ(ui->boxes[0].text.left(int(strlen(c.start))), QString::fromUtf8(c.start));
        EXPECT_TRUE(ui->boxes[0].text.contains(databasePath));
        EXPECT_EQ(ui->boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Error);
        dm.reset();
    }
    // Boxes are cleared for each case, so here they hold only the last case (1033), whose full
    // English text is checked.
    EXPECT_EQ(ui->boxes.last().text, "Database File " + databasePath + " doesn't Exist!");
    EXPECT_TRUE(DebugLog().contains("Error in Open Database!"));
}

TEST_F(DataModuleFixture, WrongPasswordShowsConnectFailureWithoutTheKey)
{
    // The file is built with one key while APP.INI under DataRoot names another, so the open must
    // fail.
    BuildDatabase(QStringLiteral("another-key"));
    test::WriteTextFile((DataRoot + "/APP.INI").toStdString(), "[DATABASE]\nPassword=wrong-key\n");
    CreateDataModule();
    EXPECT_TRUE(QuitRequested);
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Cannot Connect to the Database " + databasePath + " "))
        << ui->boxes[0].text.toStdString();
    // The configured key must appear in neither the box nor the log.
    EXPECT_FALSE(ui->boxes[0].text.contains("wrong-key"));
    EXPECT_FALSE(DebugLog().contains("wrong-key"));
    // The success line is logged only after a connect that works.
    EXPECT_FALSE(DebugLog().contains("Connect to Database "));
}

TEST_F(DataModuleFixture, ConfiguredPasswordOpensItsDatabase)
{
    // The key holds a single quote, so it must reach the database without breaking the statement
    // that carries it.
    BuildDatabase(QStringLiteral("s3cret'key"));
    test::WriteTextFile((DataRoot + "/APP.INI").toStdString(), "[DATABASE]\nPassword=s3cret'key\n");
    CreateDataModule();
    EXPECT_FALSE(QuitRequested);
    EXPECT_TRUE(ui->boxes.isEmpty());
}

// An exception thrown by a hook during OpenDatabase ends up in the connect-failure box, with its
// message after the path.
TEST_F(DataModuleFixture, AnyErrorWhileConnectingShowsTheConnectFailure)
{
    Connect();
    struct FailingWindow : UserManagerHooks {
        // AddingProvider returning false lets the patient scroll call ShowPatientInfo, which
        // throws.
        bool AddingProvider() const override { return false; }
        void ShowPatientInfo() override { throw std::runtime_error("window gone"); }
    } users;
    dm->SetUserManagerHooks(&users);
    dm->qryProviderData.Close(); // reopened by the connect, which then shows the patients
    EXPECT_FALSE(dm->OpenDatabase(databasePath));
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Cannot Connect to the Database " + databasePath + " window gone");
    // Detached before the local struct goes out of scope, so the module keeps no pointer to it.
    dm->SetUserManagerHooks(nullptr);
}

// Changes the delivered database before the data module connects to it.
void Prepare(const QString &path, const QStringList &statements)
{
    // Opens the file on a connection of its own, separate from the data module. In a void
    // function, ASSERT_TRUE only returns from Prepare, so the calling test goes on.
    SqliteDb db;
    ASSERT_TRUE(db.Open(path, "8317QWPkrtB"));
    // Results of Exec are not checked; a statement that fails shows up only in the caller's
    // expectations.
    for (const QString &s : statements)
        db.Exec(s);
}

TEST_F(DataModuleFixture, MeterRangesFallBackWhenTheModelHasNone)
{
    // Each statement spoils the default meter's range. Hi and low are what the connect should end
    // up with: a missing, zero or negative bound falls back to 600 for hi and 10 for low, while a
    // usable bound such as 450 is kept.
    struct Case {
        const char *statement;
        int hi, low;
    } cases[] = {
        {"UPDATE System_Info SET fDefaultMeterType = 'No Such Meter'", 600, 10},
        {"UPDATE Device_Type SET fRangeHi = 0, fRangeLow = -5 WHERE fName = 'Vorlen Zarnik'", 600, 10},
        {"UPDATE Device_Type SET fRangeHi = 450, fRangeLow = NULL WHERE fName = 'Vorlen Zarnik'", 450, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        // Each case starts from a freshly built file, so one case's change does not carry into the
        // next.
        QFile::remove(databasePath);
        BuildDatabase();
        Prepare(databasePath, {c.statement});
        CreateDataModule();
        EXPECT_EQ(GlobalOption.MeterSetting.RangeHi, c.hi);
        EXPECT_EQ(GlobalOption.MeterSetting.RangeLow, c.low);
        dm.reset();
    }
}

// With no System_Info row the connect still succeeds. Nothing is read: the unit text stays empty,
// the high value stays 0 and LastUser keeps the 3 set beforehand.
TEST_F(DataModuleFixture, EmptySystemInfoKeepsTheSettings)
{
    BuildDatabase();
    Prepare(databasePath, {"DELETE FROM System_Info"});
    CurrentOperator.LastUser = 3;
    CreateDataModule();
    EXPECT_FALSE(QuitRequested);
    EXPECT_TRUE(GlobalOption.MeterSetting.UnitText.isEmpty());
    EXPECT_EQ(GlobalOption.MeterSetting.DefaultHighValue, 0);
    EXPECT_EQ(CurrentOperator.LastUser, 3);
}

TEST_F(DataModuleFixture, ExecSqlBindsValuesAndLetsErrorsThrough)
{
    Connect();
    // ExecSQL returns the affected row count. The text is bound as a value, so its quote and
    // semicolon are stored literally.
    EXPECT_EQ(dm->ExecSQL("UPDATE System_Info SET fCom = ?", {"it's; DROP TABLE x"}), 1);
    QVariant com;
    // The condition "1 = ?" bound to 1 is true for every row; the update above touched exactly
    // one.
    EXPECT_EQ(dm->LookupValue(col::fCom, tbl::System_Info, com, "1 = ?", {1}), LookupStatus::Found);
    EXPECT_EQ(com.toString(), "it's; DROP TABLE x");
    // Database errors reach the caller as DatabaseError.
    EXPECT_THROW(dm->ExecSQL("UPDATE No_Such_Table SET x = 1"), DatabaseError);
}

TEST_F(DataModuleFixture, LookupValueTellsFailureFromNoRow)
{
    Connect();
    // Seeded with "kept" so each outcome shows whether it overwrote the output.
    QVariant v = "kept";
    EXPECT_EQ(dm->LookupValue(col::fID, tbl::Base_Info, v, "fName = ? and fValue = ?", {"Gender", "Male"}),
              LookupStatus::Found);
    EXPECT_EQ(v.toInt(), 1);

    // No matching row reports NoRow and leaves the output null.
    EXPECT_EQ(dm->LookupValue(col::fID, tbl::Base_Info, v, "fValue = ?", {"Martian"}), LookupStatus::NoRow);
    EXPECT_TRUE(v.isNull());

    v = "kept";
    // A blank or whitespace-only column, table or condition is Skipped before any query, and the
    // output keeps "kept".
    for (const char *blank : {"", "  "}) {
        EXPECT_EQ(dm->LookupValue(col::fID, tbl::Base_Info, v, blank), LookupStatus::Skipped);
        EXPECT_EQ(dm->LookupValue(blank, tbl::Base_Info, v, "fID = 1"), LookupStatus::Skipped);
        EXPECT_EQ(dm->LookupValue(col::fID, blank, v, "fID = 1"), LookupStatus::Skipped);
    }
    EXPECT_EQ(v.toString(), "kept");

    // A failed query leaves an empty string, not null, which tells it apart from NoRow. The table
    // name goes to the log.
    EXPECT_EQ(dm->LookupValue(col::fID, "No_Such_Table", v, "fID = ?", {1}), LookupStatus::Failed);
    EXPECT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_TRUE(v.toString().isEmpty());
    EXPECT_TRUE(DebugLog().contains("No_Such_Table"));
    // Names that are not plain identifiers never reach the statement.
    v = 1;
    // A column text with spaces, a semicolon and a comment marker is refused as Failed, and the
    // output is cleared.
    EXPECT_EQ(dm->LookupValue("fID From Base_Info; --", tbl::Base_Info, v, "fID = 1"), LookupStatus::Failed);
    EXPECT_TRUE(v.toString().isEmpty());
}

TEST_F(DataModuleFixture, NewIdCountsFromOneOnAnUnusedGenerator)
{
    BuildDatabase();
    // Empties the generator table and its AUTOINCREMENT counter, so numbering starts again.
    Prepare(databasePath, {"DELETE FROM MaxID", "DELETE FROM sqlite_sequence WHERE name = 'MaxID'"});
    CreateDataModule();
    // Each call returns the next number: 1, 2, 3.
    EXPECT_EQ(dm->NewID(), 1);
    EXPECT_EQ(dm->NewID(), 2);
    EXPECT_EQ(dm->NewID(), 3);
}

TEST_F(DataModuleFixture, NewIdAnswersItsOwnInsertAfterTheDeliveredIds)
{
    Connect();
    const int first = dm->NewID();
    EXPECT_GT(first, 3); // the delivered accounts used the first IDs
    // A row another writer put in with a higher number does not become this call's answer.
    dm->ExecSQL("INSERT INTO MaxID (fID, fNotUsed) VALUES (1000, 1)");
    const int second = dm->NewID();
    // 1001 follows the row put in at 1000, and the call returns the id of its own insert.
    EXPECT_EQ(second, 1001);
    EXPECT_NE(second, first);
}

} // namespace
} // namespace vmk

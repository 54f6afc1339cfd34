/*
 * Builds the encrypted database the program ships with in a temporary folder, then checks it from
 * outside. The file cannot be read without its key, and it holds the fixed rows the program
 * expects. Its model list matches the meter engine's table, and its account stamps follow the
 * fixed clock. A build never overwrites a file or leaves a partial one behind. The fixture builds
 * and opens a fresh database before each TEST_F, so every test starts from an untouched file. The
 * last tests run the build's command-line tools as child processes, pass the data root through the
 * environment, and check their exit codes and the files they leave.
 */
#include "core/globals.h"
#include "data/dataset_field.h"
#include "data/delivered_database.h"
#include "data/password_hash.h"
#include "data/schema.h"
#include "data/sqlite_db.h"
#include "meters/meter_models.h"
#include "support/fake_ui_services.h"
#include "support/file_modes.h"
#include "support/missing_tool.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vmk {
namespace {

// The fixture builds and opens with this key. The make-database test, given no --password, expects
// the tool's output to open with it too.
const QByteArray kKey = "8317QWPkrtB";

class DeliveredDatabaseTest : public ::testing::Test {
protected:
    // The build refuses an existing file, so each test needs its own fresh folder. A fatal failure
    // here skips the test body.
    void SetUp() override
    {
        path = QString::fromStdString(dir.file("data1.dat"));
        QString error;
        ASSERT_TRUE(BuildDeliveredDatabase(path, kKey, &error)) << error.toStdString();
        ASSERT_TRUE(db.Open(path, kKey));
    }
    // Answers the first column of the first row, or an invalid QVariant when the query gives
    // nothing. A missing row then reads as 0 or as empty text in the comparisons.
    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        return db.QueryValue(sql, values).value_or(QVariant());
    }
    // Steps through every row the query gives and collects its first column as text, in the
    // query's order.
    QStringList Column(const QString &sql)
    {
        QStringList out;
        SqlStatement st(db, sql);
        while (st.Step())
            out << st.ColumnValue(0).toString();
        return out;
    }

    test::ScopedFakeUi ui; // fixes the clock before the database is built
    test::TempDir dir;
    QString path;
    // db is declared last, so it is destroyed first and the connection closes before dir goes
    // away.
    SqliteDb db;
};

TEST_F(DeliveredDatabaseTest, IsEncryptedAndNeedsItsKey)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A plain SQLite file begins with this 16-byte header; an encrypted one must not.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    SqliteDb other;
    // Neither a wrong key nor an empty one opens the file.
    EXPECT_FALSE(other.Open(path, "wrong"));
    EXPECT_FALSE(other.Open(path, QByteArray()));
    // No leftover file with the .part suffix remains beside the finished database.
    EXPECT_FALSE(QFile::exists(path + ".part"));
}

TEST_F(DeliveredDatabaseTest, HoldsTheRequiredRows)
{
    EXPECT_EQ(Value("SELECT count(*) FROM System_Info").toInt(), 1);
    EXPECT_EQ(Value("SELECT fUnit FROM System_Info").toString(), "mg/dL");

    // The guest provider has a negative ID. Its gender holds the ID of the Male row in Base_Info,
    // not the text.
    const int guest = Value("SELECT fID FROM Provider_Info WHERE fFullName = 'Guest,Guest'").toInt();
    EXPECT_LT(guest, 0);
    const int male = Value("SELECT fID FROM Base_Info WHERE fName = 'Gender' AND fValue = 'Male'").toInt();
    EXPECT_GT(male, 0);
    EXPECT_EQ(Value("SELECT fGender FROM Provider_Info WHERE fID = ?", {guest}).toInt(), male);
    // Under the guest provider, the guest patient also has a negative ID, and there is exactly one
    // home patient.
    EXPECT_LT(
        Value("SELECT fID FROM Patient_Info WHERE fProviderID = ? AND fFullName = 'Guest,Guest'", {guest}).toInt(), 0);
    EXPECT_EQ(
        Value("SELECT count(*) FROM Patient_Info WHERE fProviderID = ? AND fFullName = 'Home,Home'", {guest}).toInt(),
        1);
    EXPECT_EQ(Value("SELECT count(*) FROM Patient_Info WHERE fGender IS NULL").toInt(), 0);

    // 17 must also match kModelNameCount in the next test and the count the command-line tool
    // prints.
    const QStringList models = Column("SELECT fName FROM Device_Type ORDER BY fName");
    EXPECT_EQ(models.size(), 17);
    for (const char *name :
         {"Vorlen Tavin", "Vorlen Tavin II", "Vorlen Fasko Sync", "Vorlen Pelo Dual", "Vorlen Dravo"})
        EXPECT_TRUE(models.contains(name)) << name;

    // Taken by ID order, the first ChooseDate choice is All; there are eight in all.
    EXPECT_EQ(Column("SELECT fValue FROM Base_Info WHERE fName = 'ChooseDate' ORDER BY fID").value(0), "All");
    EXPECT_EQ(Column("SELECT fValue FROM Base_Info WHERE fName = 'ChooseDate'").size(), 8);
    EXPECT_EQ(Column("SELECT fValue FROM Base_Info WHERE fName = 'Unit' ORDER BY fID"),
              (QStringList{"mg/dL", "mmol/L"}));
    EXPECT_TRUE(Column("SELECT LanguageID FROM LanguageConst").contains("1033"));
    // The codes are single digits, so ORDER BY 1 gives the same order whether they sort as text or
    // as numbers.
    EXPECT_EQ(Column("SELECT fSlotType FROM Result_Slot_Type ORDER BY 1"),
              (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(Column("SELECT fValueType FROM Result_Value_Type ORDER BY 1"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column("SELECT fValueStatus FROM Result_Value_Status ORDER BY 1"), (QStringList{"1", "2"}));
    // The ID generator is past every ID the accounts use.
    EXPECT_GE(Value("SELECT max(fID) FROM MaxID").toInt(), Value("SELECT max(abs(fID)) FROM Patient_Info").toInt());
}

// The offered models are written here and in the meter engine's model table, which the data
// layer may not include: every name the engine dispatches on is offered once, with the library
// of the driver that the engine runs for it.
TEST_F(DeliveredDatabaseTest, OffersEachModelNameOfTheMeterTableWithItsDriversLibrary)
{
    // Maps each offered name to its library. A repeated name would collapse into one key, so
    // comparing the map's size with the row count catches duplicates.
    QMap<QString, QString> offered;
    SqlStatement st(db, "SELECT fName, fDllName FROM Device_Type");
    while (st.Step())
        offered.insert(st.ColumnValue(0).toString(), st.ColumnValue(1).toString());
    EXPECT_EQ(Value("SELECT count(*) FROM Device_Type").toInt(), kModelNameCount);
    EXPECT_EQ(offered.size(), kModelNameCount);
    for (int i = 0; i < kModelNameCount; ++i) {
        const ModelNameEntry &entry = ModelNames()[i];
        // The library for each model name is the driver's FileBaseName with .so appended.
        EXPECT_EQ(offered.value(entry.Name).toStdString(), std::string(ModelOf(entry.Model).FileBaseName) + ".so")
            << entry.Name;
    }
    // The default model must be one that is offered, with the same library as fDefaultDll. A
    // default that is not offered compares the placeholder text and fails.
    const QString defaultModel = Value("SELECT fDefaultMeterType FROM System_Info").toString();
    EXPECT_EQ(offered.value(defaultModel, "(not offered)").toStdString(),
              Value("SELECT fDefaultDll FROM System_Info").toString().toStdString());
}

// The accounts are stamped with the program's clock, so a test that fixes the clock knows them.
TEST_F(DeliveredDatabaseTest, StampsTheAccountsWithTheProgramsClock)
{
    // One stamp, to the second, is expected in every date column of both account tables. DISTINCT
    // collapses equal stamps, so any second value shows up joined with '|' in the failure.
    const std::string stamp = ui->now.toString("yyyy-MM-dd hh:mm:ss").toStdString();
    for (const char *table : {"Provider_Info", "Patient_Info"})
        for (const char *column : {"fCreateDate", "fUpdateDate", "fLast_transfer_date", "fFirst_transfer_date"})
            EXPECT_EQ(Column(QString("SELECT DISTINCT %1 FROM %2").arg(column, table)).join('|').toStdString(), stamp)
                << table << " " << column;
    // The birth date is 7300 days before the fixed day, at midnight.
    EXPECT_EQ(Column("SELECT DISTINCT fBirthDate FROM Patient_Info").join('|').toStdString(),
              ui->now.date().addDays(-7300).toString("yyyy-MM-dd").toStdString() + " 00:00:00");
}

TEST_F(DeliveredDatabaseTest, RefusesToOverwriteAFile)
{
    QString error;
    // path already holds the fixture's database, so a second build must refuse and name the
    // reason.
    EXPECT_FALSE(BuildDeliveredDatabase(path, kKey, &error));
    EXPECT_TRUE(error.contains("exists"));
    // A build into a folder that does not exist fails and leaves no .part file behind.
    EXPECT_FALSE(BuildDeliveredDatabase(QString::fromStdString(dir.file("no/such/folder/x.dat")), kKey, &error));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("no/such/folder/x.dat.part"))));
}

TEST_F(DeliveredDatabaseTest, OpensWithTheSqlcipherCommandLineTool)
{
    const QString tool = QStandardPaths::findExecutable("sqlcipher");
    if (tool.isEmpty())
        VMK_SKIP_WHEN_MISSING("the sqlcipher command-line tool");
    QProcess p;
    p.start(tool, {path});
    ASSERT_TRUE(p.waitForStarted());
    // Feeds the key, then a count query, on standard input. Closing the write channel ends the
    // tool's input so that it exits.
    p.write("PRAGMA key = '" + kKey + "';\nSELECT count(*) FROM Device_Type;\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAllStandardOutput().trimmed(), "17");
}

// Runs a tool of the build with the given data root; answers its exit code.
int RunTool(const char *name, const QStringList &args, const QString &dataRoot)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VMK_DATA_ROOT", dataRoot);
    p.setProcessEnvironment(env);
    // The tools land beside the test programs.
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    p.start(bin + "/" + name, args);
    // A tool that runs past a minute or crashes answers -1, which none of the tests below accept.
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(DataRootLayout, CreatesTheDatabaseOnceWithTheConfiguredPassword)
{
    test::TempDir dir;
    const QString root = QString::fromStdString(dir.file("VorlenDMS"));
    QDir().mkpath(root);
    // APP.INI gives the database password that the layout tool uses.
    test::WriteTextFile((root + "/APP.INI").toStdString(), "[DATABASE]\nPassword=local-key\n");
    ASSERT_EQ(RunTool("vmk-layout-data-root", {}, root), 0);
    const QString db = root + "/data/data1.dat";
    SqliteDb conn;
    ASSERT_TRUE(conn.Open(db, "local-key"));
    // No administrator password unless APP.INI gives one: the first administrator login sets it.
    EXPECT_TRUE(conn.QueryValue("SELECT fAdminPassword FROM System_Info").value().toString().isEmpty());
    // Marks the database, so the second run can show that it kept the file instead of building a
    // new one.
    conn.Exec("UPDATE System_Info SET fCom = 'kept'");
    conn.Close();

    ASSERT_EQ(RunTool("vmk-layout-data-root", {}, root), 0);
    ASSERT_TRUE(conn.Open(db, "local-key"));
    EXPECT_EQ(conn.QueryValue("SELECT fCom FROM System_Info").value().toString(), "kept");
}

TEST(MakeDatabaseTool, BuildsWithTheGivenPasswordAndChecksItsArguments)
{
    test::TempDir dir;
    const QString file = QString::fromStdString(dir.file("x.dat"));
    // Exit codes: 0 on success, 1 when the file exists, 2 for missing or unknown arguments.
    EXPECT_EQ(RunTool("vmk-make-database", {file, "--password", "pw"}, dir.path().c_str()), 0);
    SqliteDb conn;
    EXPECT_TRUE(conn.Open(file, "pw"));
    EXPECT_EQ(RunTool("vmk-make-database", {file}, dir.path().c_str()), 1); // exists
    EXPECT_EQ(RunTool("vmk-make-database", {}, dir.path().c_str()), 2);
    EXPECT_EQ(RunTool("vmk-make-database", {file, "--bogus"}, dir.path().c_str()), 2);
}

// The database file is its owner's alone whatever the umask, as the data-root layout makes it; the
// administrator password is stored only when given (else the first administrator login sets it).
TEST(MakeDatabaseTool, WritesAnOwnerOnlyFileWithTheAdministratorPasswordOnlyWhenGiven)
{
    test::TempDir dir;
    // A umask of 022 would leave a new file readable by group and others, so the 0600 check shows
    // the tool restricts the file itself.
    test::ScopedUmask permissive(022);
    const struct {
        const char *file;
        QStringList options;
        const char *admin; // nullptr: no administrator password stored
    } cases[] = {
        {"plain.dat", {}, nullptr},
        {"admin.dat", {"--admin-password", " ad'min "}, "ad'min"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromStdString(dir.file(c.file));
        ASSERT_EQ(RunTool("vmk-make-database", QStringList{file} + c.options, dir.path().c_str()), 0);
        EXPECT_EQ(test::ModeOf(file.toStdString()), 0600u);
        SqliteDb conn;
        // Without --password, the tool uses the same key as the fixture's build.
        ASSERT_TRUE(conn.Open(file, kKey));
        const QString stored = conn.QueryValue("SELECT fAdminPassword FROM System_Info").value().toString();
        // The given password has spaces around it and a quote inside. Checking against the trimmed
        // text expects the spaces dropped and the quote kept.
        if (c.admin)
            EXPECT_TRUE(VerifyPassword(QString::fromLatin1(c.admin), stored));
        else
            EXPECT_TRUE(stored.isEmpty());
    }
    // A one-character administrator password is refused with exit code 1.
    EXPECT_EQ(RunTool("vmk-make-database", {QString::fromStdString(dir.file("short.dat")), "--admin-password", "x"},
                      dir.path().c_str()),
              1);
}

} // namespace
} // namespace vmk

namespace vmk {
namespace {

// The limits the program holds typed text and meter readings to are those the delivered
// database declares and stores.
TEST_F(DeliveredDatabaseTest, CommentColumnAndMeterModelsKeepTheProgramsLimits)
{
    QString commentType;
    SqlStatement columns(db, "PRAGMA table_info(Result_Log)");
    while (columns.Step())
        if (columns.ColumnValue(1).toString() == QLatin1String(col::fComment))
            commentType = columns.ColumnValue(2).toString();
    // commentType stays empty if no such column is found, and the comparison then fails with the
    // empty type shown.
    EXPECT_EQ(FieldSizeFromDeclared(commentType), kCommentLength) << commentType.toStdString();
    // Every model must store the program's own high and low reading range.
    EXPECT_EQ(Value("SELECT count(*) FROM Device_Type WHERE fRangeHi <> ? OR fRangeLow <> ?",
                    {kMeterRangeHigh, kMeterRangeLow})
                  .toInt(),
              0);
    // Guards against an empty table passing the previous check with a count of zero.
    EXPECT_GT(Value("SELECT count(*) FROM Device_Type").toInt(), 0);
}

} // namespace
} // namespace vmk

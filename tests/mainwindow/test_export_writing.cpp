// Writing a spreadsheet export: the window handles its events while the rows are written, a
// second click meanwhile starts nothing, and the temporary files that killed exports left in the
// folder are gone after the next export there, while others' files and files in use stay.

#include "report_page_fixture.h"

#include "core/replacing_file.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <unistd.h>

namespace vmk {
namespace {

using test::ReportPageTest;

class ExportWritingTest : public ReportPageTest {
protected:
    ExportWritingTest() { SetRange(QStringLiteral("2012-01-01"), QStringLiteral("2012-06-13")); }

    QString Folder() const { return QString::fromStdString(dir.path()); }
    QStringList Hidden() const
    {
        return QDir(Folder()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    }
    // Readings every hour from 2012-06-01 on.
    void AddHourly(int count)
    {
        dm->adoConn.BeginTransaction();
        for (int i = 0; i < count; ++i)
            AddReading(QDateTime(QDate(2012, 6, 1), QTime(0, 0)).addSecs(3600LL * i), 80 + i % 100);
        dm->adoConn.Commit();
        w().RefreshReports();
    }
    void Export(const QString &path)
    {
        ui->boxes.clear();
        ui->fileAnswers.push_back({{path}, 1});
        w().btnExcelClick();
    }
    // Exports to path and runs change once, while the rows are being written; answers whether it ran.
    bool ExportChangingMeanwhile(const QString &path, const std::function<void()> &change)
    {
        bool changed = false;
        QTimer watcher;
        watcher.setInterval(0);
        QObject::connect(&watcher, &QTimer::timeout, &w(), [&] {
            if (changed || !w().findChild<QProgressBar *>(QStringLiteral("ExportProgress")))
                return;
            changed = true;
            change();
        });
        watcher.start();
        Export(path);
        return changed;
    }
};

TEST_F(ExportWritingTest, TheWindowHandlesItsEventsWhileRowsAreWrittenAndASecondClickWaits)
{
    AddHourly(260);
    ASSERT_EQ(Readings().RecordCount(), 260);
    // Events that arrive during the export: a timer, and a second click on the export button.
    bool exportingSeen = false;
    int progressShown = -1;
    QTimer::singleShot(0, &w(), [&] {
        exportingSeen = w().Exporting;
        if (auto *bar = w().findChild<QProgressBar *>(QStringLiteral("ExportProgress")))
            progressShown = bar->value();
        w().btnExcelClick();
    });
    Export(Folder() + QStringLiteral("/busy.xls"));
    EXPECT_TRUE(exportingSeen);
    EXPECT_GT(progressShown, 0);
    EXPECT_EQ(ui->fileDialogs.size(), 1);
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});
    EXPECT_FALSE(w().Exporting);
    EXPECT_EQ(w().findChild<QProgressBar *>(QStringLiteral("ExportProgress")), nullptr);
    QFile file(Folder() + QStringLiteral("/busy.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("   <Row>\r\n"), 260 + 9);
}

// A change of the list while the rows are written: the rows already written belong to the list
// before it, so the file is written again and holds the list as it stands after the change, whole.
TEST_F(ExportWritingTest, AListThatChangesWhileRowsAreWrittenIsWrittenAgainAsItStandsAfterTheChange)
{
    AddHourly(300);
    ASSERT_EQ(Readings().RecordCount(), 300);
    // The first row, already written, gets a new comment; the last one, not yet written, goes.
    ASSERT_TRUE(ExportChangingMeanwhile(Folder() + QStringLiteral("/changed.xls"), [&] {
        Dataset &readings = Readings();
        readings.First();
        readings.Edit();
        readings.FieldByName(QLatin1String(col::fComment)).SetValue(QStringLiteral("changed meanwhile"));
        readings.Post();
        readings.Last();
        readings.Delete();
    }));
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});
    EXPECT_TRUE(Hidden().isEmpty()) << Hidden().join(QLatin1Char(' ')).toStdString();
    QFile file(Folder() + QStringLiteral("/changed.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("   <Row>\r\n"), 299 + 9);
    EXPECT_EQ(bytes.count("changed meanwhile"), 1);
    EXPECT_EQ(bytes.count("<Workbook"), 1);
}

// A unit chosen while the rows are written: the file written again carries the head of the list it
// holds, not the unit of the click above values of the other unit.
TEST_F(ExportWritingTest, AFileWrittenAgainGetsTheHeadOfItsRows)
{
    AddHourly(300);
    ASSERT_TRUE(ExportChangingMeanwhile(Folder() + QStringLiteral("/unit.xls"), [&] { SaveUnit("mmol/L"); }));
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});
    QFile file(Folder() + QStringLiteral("/unit.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("mmol/L"));
    EXPECT_FALSE(bytes.contains("mg/dL"));
    EXPECT_EQ(bytes.count("   <Row>\r\n"), 300 + 9);
}

TEST_F(ExportWritingTest, KilledExportsTemporaryFilesAreRemovedByTheNextExportWhateverItsName)
{
    AddHourly(3);
    const QString target = Folder() + QStringLiteral("/month.xls");
    // Left by killed exports, of this name and of others; names of another form stay.
    const QStringList leftovers{".week.xls.0badf00d.tmp", ".month.xls.12345678.tmp", ".Old list.XLS.0000abcd.tmp"};
    const QStringList others{".week.xls.notmine.tmp", ".week.xls.0badf00d.tmp.keep", ".notes.txt.0badf00d.tmp"};
    for (const QString &name : leftovers + others) {
        QFile file(Folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Export(target);
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});
    EXPECT_TRUE(QFile::exists(target));
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFile::exists(Folder() + QLatin1Char('/') + name)) << name.toStdString();
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(Folder() + QLatin1Char('/') + name)) << name.toStdString();
}

// The clean-up leaves the temporary file of an export that is still writing, and another
// user's file of that form, which root could remove.
TEST_F(ExportWritingTest, TheNextExportLeavesAFileInUseAndAnotherUsersFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of a second user is made as root";
    AddHourly(3);
    const QString theirs = Folder() + QStringLiteral("/.week.xls.0badf00d.tmp");
    {
        QFile file(theirs);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ReplacingFile running(Folder() + QStringLiteral("/day.xls"));
    ASSERT_TRUE(running.Append("<Workbook>"));

    Export(Folder() + QStringLiteral("/week.xls"));
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_TRUE(QFile::exists(running.TemporaryName()));
    EXPECT_TRUE(running.Commit(QByteArray("</Workbook>")));
    EXPECT_TRUE(QFile::exists(Folder() + QStringLiteral("/day.xls")));
}

} // namespace
} // namespace vmk

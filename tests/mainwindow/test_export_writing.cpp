// Writing a spreadsheet export: the window handles its events while the rows are written, a
// second click meanwhile starts nothing, and a temporary file that a killed export left beside
// its target is gone after the next export to that target.

#include "report_page_fixture.h"

#include "core/replacing_file.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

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

TEST_F(ExportWritingTest, AKilledExportsTemporaryFileIsRemovedByTheNextExport)
{
    AddHourly(3);
    const QString target = Folder() + QStringLiteral("/week.xls");
    // Left by killed exports of this target; other names stay.
    const QStringList leftovers{".week.xls.0badf00d.tmp", ".week.xls.12345678.tmp"};
    const QStringList others{".week.xls.notmine.tmp", ".other.xls.0badf00d.tmp", ".week.xls.0badf00d.tmp.keep"};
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

// A writer that ends without committing, as a killed one would, leaves nothing once the next
// writer of the target starts; its own temporary file is the only one while it writes.
TEST(ReplacingFileLeftovers, TheNextWriterOfATargetRemovesThem)
{
    test::TempDir dir;
    const QString target = QString::fromStdString(dir.file("list.xls"));
    ReplacingFile first(target);
    ASSERT_TRUE(first.Created());
    ASSERT_TRUE(first.Append("<Workbook>"));
    const QString left = first.TemporaryName();
    ASSERT_TRUE(QFile::exists(left));
    ReplacingFile second(target);
    ASSERT_TRUE(second.Created());
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(second.TemporaryName()));
    ASSERT_TRUE(second.Commit(QByteArray("<Workbook/>")));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<Workbook/>"));
}

} // namespace
} // namespace vmk

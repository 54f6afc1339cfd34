/*
 * Tests the Excel export from the report page. Each test queues answers for the file dialog and
 * the message boxes in the fixture's ui, runs the export, and checks the boxes shown and the file
 * that is left. SheetRows reads the written sheet back as rows of cell texts: 12 head rows, then
 * one row per reading. The export also fails on an empty list, a file in use, a folder that
 * refuses writes and a write cut short, and in each case the earlier file is kept. ExportRowsTest
 * calls ExcelReadingRows on a snapshot of the data list to check each value, result colour and
 * date form without writing a file.
 */
#include "export_sheet.h"
#include "report_page_fixture.h"

#include "core/file_routines.h"
#include "core/wide/open_dialog_w.h"
#include "data/excel_export.h"
#include "data/report_queries.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace vmk {
namespace {

using test::ReportPageTest;
using test::SheetRows;

// build/exports/, made when missing.
QString ExportsFolder()
{
    // VMK_BIN_DIR overrides the application's folder, and the exports folder sits beside it as
    // ../exports.
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    const QString folder = QDir(bin + QStringLiteral("/../exports")).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

// The style of each reading's value cell (the fourth cell of the rows after the head), in
// document order.
QStringList ValueStyles(const QString &path)
{
    // A file that cannot be opened gives an empty list, which fails any comparison with expected
    // styles.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    QStringList styles;
    int row = 0;
    int cell = 0;
    // Only element starts are looked at: a Row restarts the cell count, and the Cell test runs
    // ++cell only after the name matches.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"Row") {
            ++row;
            cell = 0;
        } else if (reader.name() == u"Cell" && ++cell == 4 && row > 12) {
            // The attribute lives in the spreadsheet namespace; a cell without one yields an empty
            // string.
            styles << reader.attributes()
                          .value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                 QStringLiteral("StyleID"))
                          .toString();
        }
    }
    return styles;
}

class ExportTest : public ReportPageTest {
protected:
    ExportTest()
    {
        // The name fields hold markup, a quote and an ampersand, which the file must escape and
        // the sheet must give back exactly as typed.
        w().edtFirstName->setText(QStringLiteral("Ann <i>"));
        w().edtMiddleName->setText(QString());
        w().edtLastName->setText(QStringLiteral("O\"Neil & Co"));
        SetRange(QStringLiteral("2012-06-01"), QStringLiteral("2012-06-13"));
    }
    // Queues the answer that the next file dialog receives.
    void AnswerDialog(const QString &path) { ui->fileAnswers.push_back({{path}, 1}); }
    void Export()
    {
        // Clears the boxes so BoxTexts holds only this export's messages.
        ui->boxes.clear();
        w().btnExcelClick();
    }
    QString Folder() const { return QString::fromStdString(dir.path()); }
};

TEST_F(ExportTest, DataListRowsAreExportedWithTheirTextsForReview)
{
    // The comments hold markup, a formula-like text, a control character and the end marker of a
    // CDATA section.
    const QStringList comments{QStringLiteral("<b>bold</b> & \"quoted\""), QStringLiteral("=1+2"),
                               QStringLiteral("bell\x07 gone"), QStringLiteral("]]> end")};
    const int values[] = {131, 130, 100, 90};
    for (int i = 0; i < 4; ++i)
        AddReading(QDateTime(QDate(2012, 6, i + 1), QTime(8, 0, 5)), values[i], 1, comments[i]);
    w().RefreshReports();
    ASSERT_EQ(Readings().RecordCount(), 4);

    const QString path = ExportsFolder() + QStringLiteral("/data_list");
    // A file left from an earlier run would bring up the overwrite question, and no answer to it
    // is queued.
    QFile::remove(path + ".xls");
    AnswerDialog(path);
    Export();
    ASSERT_EQ(ui->fileDialogs.size(), 1);
    EXPECT_EQ(ui->fileDialogs[0].fileName, "VORLEN_2012_06_13_09_05_07.xls");
    EXPECT_EQ(ui->fileDialogs[0].title, "Export to Excel File");
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});

    QString error;
    const QList<QStringList> rows = SheetRows(path + ".xls", error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // 12 head rows plus one row per reading.
    ASSERT_EQ(rows.size(), 12 + 4);
    EXPECT_EQ(rows[1], (QStringList{"Patient:", "Ann <i>,O\"Neil & Co"}));
    EXPECT_EQ(rows[7][1], w().edtRangeHigh->text().trimmed());
    EXPECT_EQ(rows[9][1], w().edtRangeHypo->text().trimmed());
    for (int i = 0; i < 4; ++i) {
        const QStringList &cells = rows[12 + i];
        ASSERT_EQ(cells.size(), 8) << i;
        EXPECT_EQ(cells[1], "08:00:05");
        EXPECT_EQ(cells[3], QString::number(values[i]));
        // The bell character is dropped from reading 2's comment, and the other comments come back
        // whole.
        EXPECT_EQ(cells[7], i == 2 ? QStringLiteral("bell gone") : comments[i]);
    }
    // 2012-06-01 in the regional short date form, which differs by locale ("2012-06-01", "01.06.12",
    // "1 Jun 2012").
    const QString date = rows[12][0];
    // Matches a 6 or 06 standing alone as a number, as in "01.06.12", or the short month name, as
    // in "1 Jun 2012".
    const bool june = date.contains(QRegularExpression(QStringLiteral("(^|\\D)0?6(\\D|$)"))) ||
                      date.contains(QLocale::system().monthName(6, QLocale::ShortFormat));
    EXPECT_TRUE(date.contains(QStringLiteral("12")) && june) << date.toStdString();
    // No temporary file is left beside the export.
    EXPECT_EQ(QDir(ExportsFolder()).entryList({".data_list*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ExportTest, NoRecordsCancelAndAFileInUseWriteNothing)
{
    // With no readings, the export stops with a box before any file dialog opens.
    Export();
    EXPECT_EQ(BoxTexts(), QStringList{"No Records!"});
    EXPECT_TRUE(ui->fileDialogs.isEmpty());

    AddReadings({120});
    w().RefreshReports();
    // No file answer is queued, and the export shows no box.
    Export();
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(ui->fileDialogs.size(), 1);

    // The name with ".xls" added is the one tested.
    const QString path = Folder() + "/busy";
    // An existing file together with its Office lock file counts as in use; the export must leave
    // its content untouched.
    test::WriteTextFile((path + ".xls").toStdString(), "kept");
    test::WriteTextFile(OfficeLockFileOf(path + ".xls").toStdString(), "lock");
    AnswerDialog(path);
    Export();
    EXPECT_EQ(BoxTexts(), QStringList{"The selected file is in use!"});
    EXPECT_EQ(test::ReadTextFile((path + ".xls").toStdString()), "kept");
}

TEST_F(ExportTest, OverwriteQuestionNoProposesTheSecondNameAndYesReplaces)
{
    AddReadings({120, 80});
    w().RefreshReports();
    // An upper-case extension still counts as a taken .xls name, and the question quotes the path
    // as given.
    const QString taken = Folder() + "/taken.XLS";
    test::WriteTextFile(taken.toStdString(), "old");
    AnswerDialog(taken);
    AnswerDialog(Folder() + "/free");
    // No to overwriting opens the file dialog again, and the second queued answer gets .xls
    // appended.
    ui->answers.push_back(MsgResult::No);
    Export();
    ASSERT_EQ(ui->fileDialogs.size(), 2);
    EXPECT_EQ(ui->fileDialogs[1].fileName, "VORLEN2012-06-13 09_05_07.xls");
    EXPECT_EQ(ui->boxes[0].text, taken + " already exists, do you want to overwrite this file?");
    EXPECT_EQ(ui->boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(test::ReadTextFile(taken.toStdString()), "old");
    EXPECT_TRUE(QFileInfo::exists(Folder() + "/free.xls"));

    // Yes replaces the old text with a full sheet of 12 head rows and 2 readings.
    AnswerDialog(taken);
    ui->answers.push_back(MsgResult::Yes);
    Export();
    EXPECT_EQ(BoxTexts().last(), "Export to Excel finished!");
    QString error;
    EXPECT_EQ(SheetRows(taken, error).size(), 12 + 2);
    EXPECT_TRUE(error.isEmpty());

    AnswerDialog(taken);
    // Cancel stops after the question, so no finished box follows it.
    ui->answers.push_back(MsgResult::Cancel);
    Export();
    EXPECT_EQ(BoxTexts().size(), 1);
}

TEST_F(ExportTest, AFolderThatRefusesTheFileShowsAnErrorAndLeavesNoFile)
{
    AddReadings({120});
    w().RefreshReports();
    const QString locked = Folder() + "/readonly";
    ASSERT_TRUE(QDir().mkpath(locked));
    // Read and search only, so an unprivileged user cannot create files in this folder.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // A privileged user writes anywhere; a folder of the kernel's refuses every new file.
    const QString folder =
        ::access(locked.toLocal8Bit().constData(), W_OK) == 0 ? QStringLiteral("/proc/self") : locked;
    AnswerDialog(folder + "/out");
    Export();
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui->boxes[0].text, "Can't create file " + folder + "/out.xls");
    EXPECT_FALSE(QFileInfo::exists(folder + "/out.xls"));
    // The write bit is given back, because a folder without it keeps even its owner from removing
    // entries.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ExportTest, AWriteThatFailsHalfwayLeavesNoFileAndNoSuccess)
{
    // 200 readings make a file larger than the 4096-byte limit set below; the days cycle through 1
    // to 12 so all of them stay in range.
    for (int i = 0; i < 200; ++i)
        AddReading(QDateTime(QDate(2012, 6, 1 + i % 12), QTime(8, 0, i % 60)), 100 + i);
    w().RefreshReports();
    const QString path = Folder() + "/big.xls";
    test::WriteTextFile(path.toStdString(), "previous export");
    AnswerDialog(path);
    // Yes to overwriting the earlier file.
    ui->answers.push_back(MsgResult::Yes);
    // A file-size limit makes the write fail part way, as a full disk would.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when the limit is passed; ignoring it makes the write
    // fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    Export();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // The overwrite question, then the error.
    ASSERT_EQ(ui->boxes.size(), 2);
    EXPECT_EQ(ui->boxes[1].icon, MsgIcon::Error);
    EXPECT_TRUE(ui->boxes[1].text.startsWith("Export to Excel failed!")) << ui->boxes[1].text.toStdString();
    EXPECT_FALSE(BoxTexts().contains("Export to Excel finished!"));
    EXPECT_EQ(test::ReadTextFile(path.toStdString()), "previous export");
    EXPECT_EQ(QDir(Folder()).entryList({".big*"}, QDir::Files | QDir::Hidden), QStringList());
}

// Readings around the targets (130, 110, 90 mg/dL) and two outside the meter's range.
class ExportRowsTest : public ExportTest {
protected:
    void AddReadingsAroundTheTargets()
    {
        // Three targets: 131 and 130 lie on either side of 130, 110 and 109 on either side of 110,
        // and 91 and 90 on either side of 90.
        const int values[] = {131, 130, 110, 109, 91, 90};
        for (int i = 0; i < 6; ++i)
            AddReading(QDateTime(QDate(2012, 6, 2), QTime(8, i)), values[i]);
        const std::pair<int, int> outside[] = {{600, 1}, {20, 2}};
        // Two readings are inserted directly with fValueOverRange set to 1 and 2; the expectations
        // below read these as HI with result Above and LO with result Hypo.
        for (const auto &[value, overRange] : outside)
            dm->ExecSQL(
                "INSERT INTO Result_Log (fPatientID, fProviderID, fDateTime, fDate, fTime, fValue1, fValue2, "
                "fValueOverRange, fSlotType, fValueType, fValueStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1)",
                {patient, CurrentOperator.ProviderID, QDateTime(QDate(2012, 6, 3), QTime(9, overRange)),
                 QDate(2012, 6, 3), QTime(9, overRange), value, value / 18.0, overRange});
    }
    // The rows as the export builds them from the data list now.
    std::vector<ExcelReadingRow> Rows(const QString &systemDateFormat, const QString &decimalSeparator)
    {
        // Refreshes first, so the snapshot holds the readings just added.
        w().RefreshReports();
        ExcelRowForms forms;
        forms.targets = w().ReportContext();
        forms.valueField = QLatin1String(forms.targets.ValueField());
        forms.shortDateFormat = systemDateFormat;
        forms.decimalSeparator = decimalSeparator;
        return ExcelReadingRows(DatasetSnapshot(Readings()), forms);
    }
};

TEST_F(ExportRowsTest, ValueCellsHoldTheShownValueAndTheColourOfItsResultInEitherUnit)
{
    AddReadingsAroundTheTargets();
    const std::vector<TargetResult> results{TargetResult::Above, TargetResult::Within, TargetResult::Within,
                                            TargetResult::Below, TargetResult::Below,  TargetResult::Hypo,
                                            TargetResult::Above, TargetResult::Hypo};
    const struct {
        const char *unit;
        const char *decimalSeparator;
        QStringList values;
    } cases[] = {
        {"mg/dL", ",", {"131", "130", "110", "109", "91", "90", "HI", "LO"}},
        {"mmol/L", ".", {"7.3", "7.2", "6.1", "6.1", "5.1", "5.0", "HI", "LO"}},
        {"mmol/L", ",", {"7,3", "7,2", "6,1", "6,1", "5,1", "5,0", "HI", "LO"}},
    };
    for (const auto &c : cases) {
        SaveUnit(c.unit);
        const std::vector<ExcelReadingRow> rows = Rows(QStringLiteral("yyyy/mm/dd"), QLatin1String(c.decimalSeparator));
        ASSERT_EQ(rows.size(), results.size()) << c.unit;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].value, c.values[qsizetype(i)]) << c.unit << " row " << i;
            EXPECT_EQ(rows[i].result, results[i]) << c.unit << " row " << i;
        }
    }
}

TEST_F(ExportRowsTest, ReadingDatesTakeTheSystemsShortFormWithTheProgramsSeparator)
{
    AddReadings({120});
    // The system's short date formats as the program reads them (its format letters), by locale.
    const struct {
        const char *systemFormat;
        const char *date;
    } cases[] = {
        {"dd.mm.yy", "01-06-12"},        // de_DE
        {"d mmm yyyy", "1-Jun-2012"},    // C
        {"m/d/yy", "6-1-12"},            // en_US
        {"yyyy/m/d", "2012-6-1"},        // zh_CN
        {"yyyy. mm. dd.", "2012-06-01"}, // ko_KR: a separator of two characters and one at the end
        {"d.mm.yyyy 'r.'", "1-06-2012"}, // a quoted text after the date
        {"dd-mm-yyyy", "01-06-2012"},
    };
    for (const auto &c : cases) {
        const std::vector<ExcelReadingRow> rows = Rows(QLatin1String(c.systemFormat), QStringLiteral("."));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].date, QLatin1String(c.date)) << c.systemFormat;
    }
}

TEST_F(ExportRowsTest, AnExportInMmolWithADecimalCommaWritesEveryNumberAndDateInTheSystemsForms)
{
    AddReadingsAroundTheTargets();
    SaveUnit("mmol/L");
    w().MainPage->setCurrentIndex(kReportPage);
    w().RefreshReports();
    // The global settings are saved so they can be restored once the export has run.
    const TDateSettingStructure saved = SystemDateSettings;
    // The export as the button runs it once the system's forms are read: a decimal comma and a
    // day-first date with dots.
    SystemDateSettings.DecimalSeparator = QStringLiteral(",");
    SystemDateSettings.DateSeparator = '.';
    SystemDateSettings.ShortDateFormat = QStringLiteral("dd.mm.yy");
    const QString path = Folder() + QStringLiteral("/mmol.xls");
    AnswerDialog(path);
    ui->boxes.clear();
    w().ExportToExcel();
    // Restored before the checks, so a failing assertion leaves no changed settings behind.
    SystemDateSettings = saved;
    EXPECT_EQ(BoxTexts(), QStringList{"Export to Excel finished!"});

    QString error;
    const QList<QStringList> rows = SheetRows(path, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(rows.size(), 12 + 8);
    // The head rows use the system's dots, while the reading dates below use the program's dashes.
    EXPECT_EQ(rows[3][1], "01.06.12 - 13.06.12");
    EXPECT_EQ(rows[4][1], "13.06.12");
    EXPECT_EQ(rows[5][1], "mmol/L");
    // The patient page's targets as shown (180, 80 and 70 mg/dL stored).
    EXPECT_EQ(rows[7][1], "10,0");
    EXPECT_EQ(rows[8][1], "4,4");
    EXPECT_EQ(rows[9][1], "3,9");
    EXPECT_EQ(rows[12][0], "02-06-12");
    EXPECT_EQ(rows[12][3], "7,3");
    EXPECT_EQ(rows[17][3], "5,0");
    EXPECT_EQ(rows[18][0], "03-06-12");
    EXPECT_EQ(rows[18][3], "HI");
    EXPECT_EQ(rows[19][3], "LO");
    // Readings with the same result share a style: both Above readings, both Within, both Below
    // and both Hypo.
    EXPECT_EQ(ValueStyles(path), (QStringList{"s64", "s66", "s66", "s65", "s65", "s70", "s64", "s70"}));
}

} // namespace
} // namespace vmk

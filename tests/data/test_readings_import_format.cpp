// A download whose record text holds no reading ends with a format error; one whose readings are
// all stored already says so, even when lines beside them were no readings (those are listed).

#include "readings_fixture.h"

#include <cstring>

using namespace vmk;
using vmk::test::ReadingsFixture;

namespace {

class ImportFormat : public ReadingsFixture {
protected:
    // Fills the whole record field with readings, the last one cut inside its value.
    std::string FillCut()
    {
        std::string text;
        QDateTime at(QDate(2012, 1, 1), QTime(0, 0));
        while (text.size() < sizeof block->MeterItems[0].Records) {
            text += at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() + " 123 0\r\n";
            at = at.addSecs(600);
        }
        // The last line ends one character into its value ("2012-... 1"), and blanks fill the
        // field to its end.
        const size_t lastLine = text.rfind("\r\n", sizeof block->MeterItems[0].Records - 30) + 2;
        text.resize(lastLine + 21);
        PutItem("");
        TMeterDataItem &item = block->MeterItems[0];
        text.resize(sizeof item.Records, ' ');
        std::memcpy(item.Records, text.data(), sizeof item.Records);
        item.ReceivedRecords = 2000;
        return text;
    }
};

} // namespace

TEST_F(ImportFormat, RecordTextThatIsNoReadingsGivesAFormatError)
{
    struct Case {
        const char *name;
        const char *records;
        int received;
        int code;
        int rejected; // lines named to the user as not taken
    };
    const Case cases[] = {
        {"an error line of the meter", "ERROR 101\r\n", 1, -4, 1},
        {"a reading and an error line, the reading stored", "2012-06-13 07:05:00 126 1\r\nERROR 101\r\n", 2, -1, 1},
        {"no record text although records were received", "", 5, -4, 0},
        {"a reading whose date is no date, the others stored",
         "2012-06-13 07:05:00 126 1\r\n2012-13-40 07:05:00 127 1\r\n", 2, -1, 1},
        {"two lines that do not convert and nothing else", "2012-13-40 07:05:00 127 1\r\nERROR 101\r\n", 2, -4, 2},
        {"every reading stored already", "2012-06-13 07:05:00 126 1\r\n", 1, -1, 0},
        {"empty lines between stored readings", "\r\n2012-06-13 07:05:00 126 1\r\n\r\n", 1, -1, 0},
        {"an error line beside a new reading", "2012-06-14 07:05:00 126 1\r\nERROR 101\r\n", 2, 0, 1},
    };
    StoreReading("M-1", "2012-06-13 07:05:00", 126);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PutItem(c.records);
        block->MeterItems[0].ReceivedRecords = c.received;
        const ReadingsImportResult result = Import();
        EXPECT_EQ(result.Code(), c.code);
        EXPECT_EQ(result.itemsRead, 1);
        EXPECT_EQ(result.rejected.size(), c.rejected);
    }
}

TEST_F(ImportFormat, ACutRecordTextLosesItsCutLineAndNotAWrongReading)
{
    FillCut();
    ReadingsImportResult result = Import();
    ASSERT_EQ(result.Code(), 0) << result.error.toStdString();
    // The cut line "... 1" would have been a reading of 1 mg/dL.
    EXPECT_EQ(Count("Temp_Records", "fOrdinalValue<>'123'"), 0);
    EXPECT_EQ(Count("Temp_Records"), result.records);
    EXPECT_TRUE(result.messages.join(QLatin1Char('\n')).contains(QStringLiteral("cut")));

    // With every whole reading stored already, the download is one of stored readings.
    ASSERT_EQ(Transfer().appended, result.records);
    FillCut();
    result = Import();
    EXPECT_EQ(result.Code(), -1);
    EXPECT_EQ(result.checked, 0);
}

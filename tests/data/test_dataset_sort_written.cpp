// A sort over date-times that were written through the dataset (edited, appended or calculated)
// rather than read: they order by day, then by the time of day, in the dataset's own sort as in
// a read's. Around midnight a key that weighs a day less than its milliseconds misorders them.

#include "test_dataset_fixture.h"

#include <QDateTime>
#include <QTimeZone>

#include <ostream>

namespace vmk::test {
namespace {

// A late evening, the night after it, and an evening a little earlier: a day later and an hour
// past midnight must still come last.
const QDateTime kTimes[] = {QDateTime(QDate(2012, 6, 14), QTime(1, 0)), QDateTime(QDate(2012, 6, 13), QTime(23, 0)),
                            QDateTime(QDate(2012, 6, 13), QTime(22, 0))};

struct WrittenCase {
    const char *name;
    // Gives the rows of ds date-times kTimes in some way and answers the field that holds them.
    QString (*write)(Dataset &ds);
};

void PrintTo(const WrittenCase &c, std::ostream *os)
{
    *os << c.name;
}

QString Edited(Dataset &ds)
{
    for (int row = 0; row < 3; ++row) {
        ds.SetRecNo(row + 1);
        ds.Edit();
        ds.FieldByName("fBorn").SetValue(kTimes[row]);
        ds.Post();
    }
    return QStringLiteral("fBorn");
}

QString Appended(Dataset &ds)
{
    while (!ds.IsEmpty()) {
        ds.First();
        ds.Delete();
    }
    for (const QDateTime &at : kTimes) {
        ds.Append();
        ds.FieldByName("fName").SetValue(at.toString(Qt::ISODate));
        ds.FieldByName("fBorn").SetValue(at);
        ds.Post();
    }
    return QStringLiteral("fBorn");
}

class SortOfWrittenDateTimes : public DatasetFixture, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(SortOfWrittenDateTimes, OrdersByDayThenTimeOfDay)
{
    Dataset ds;
    // The calculated case: each row's date-time by its position in the table.
    ds.AddCalculatedField("fWhen", FieldType::DateTime);
    ds.OnCalcFields = [](Dataset &d) {
        const qlonglong id = d.FieldByName("fID").AsLargeInt();
        d.FieldByName("fWhen").SetValue(id >= 1 && id <= 3 ? QVariant(kTimes[id - 1]) : QVariant());
    };
    OpenPeople(ds);
    ASSERT_EQ(ds.RecordCount(), 3);
    const QString field = GetParam().write(ds);
    ASSERT_EQ(ds.RecordCount(), 3);

    const auto shown = [&] {
        std::vector<QString> texts;
        for (int row = 0; row < ds.RecordCount(); ++row)
            texts.push_back(ds.ValueAt(row, field).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
        return texts;
    };
    ds.SetSort(field);
    EXPECT_EQ(shown(), (std::vector<QString>{"2012-06-13 22:00", "2012-06-13 23:00", "2012-06-14 01:00"}));
    ds.SetSort(field + QStringLiteral(" DESC"));
    EXPECT_EQ(shown(), (std::vector<QString>{"2012-06-14 01:00", "2012-06-13 23:00", "2012-06-13 22:00"}));
}

INSTANTIATE_TEST_SUITE_P(Written, SortOfWrittenDateTimes,
                         ::testing::Values(WrittenCase{"edited", Edited}, WrittenCase{"appended", Appended},
                                           WrittenCase{"calculated",
                                                       [](Dataset &) { return QStringLiteral("fWhen"); }}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vmk::test

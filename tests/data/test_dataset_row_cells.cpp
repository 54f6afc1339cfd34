// A packed row gives back exactly the values it was built from, and keeps every other value
// whole when one of them is overwritten by a value of another size.

#include "data/dataset_row_cells.h"
#include "dataset_cell_cases.h"

#include <gtest/gtest.h>

#include <vector>

namespace vmk::test {
namespace {

// Values a reading row holds besides the cases: integers at the edges of each width, texts at
// the edges of what a row keeps in place.
std::vector<CellCase> RowCases()
{
    std::vector<CellCase> cases = Cases();
    const CellCase more[] = {
        {"byte integer", QVariant(qlonglong(-128))},
        {"past a byte", QVariant(qlonglong(128))},
        {"two-byte integer", QVariant(qlonglong(-32768))},
        {"past two bytes", QVariant(qlonglong(32768))},
        {"four-byte integer", QVariant(qlonglong(2147483647))},
        {"past four bytes", QVariant(qlonglong(2147483648LL))},
        {"smallest integer", QVariant(std::numeric_limits<qlonglong>::min())},
        {"Latin-1 text of 32", QVariant(QString(32, QChar(0xe4)))},
        {"Latin-1 text of 33", QVariant(QString(33, QChar(0xe4)))},
        {"text of 16 units", QVariant(QString(16, QChar(0x20ac)))},
        {"text of 17 units", QVariant(QString(17, QChar(0x20ac)))},
        {"stored date-time text", QVariant(QStringLiteral("2021-03-04 08:15:00"))},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    return cases;
}

RowCells Build(const std::vector<CellCase> &cases, size_t extra = 0)
{
    RowCells::Builder builder;
    for (const CellCase &c : cases)
        builder.Append(DatasetCell(c.value));
    return builder.Finish(cases.size() + extra);
}

void ExpectRow(const RowCells &row, const std::vector<CellCase> &cases, const char *when)
{
    ASSERT_EQ(row.size(), cases.size()) << when;
    for (size_t i = 0; i < cases.size(); ++i)
        ExpectSame(row.Value(i), cases[i].value, cases[i].what);
}

TEST(RowCells, GivesBackEveryValueItWasBuiltFrom)
{
    const std::vector<CellCase> cases = RowCases();
    const RowCells row = Build(cases);
    ExpectRow(row, cases, "built");
    EXPECT_FALSE(row.Value(cases.size()).isValid());

    RowCells::Builder typed;
    typed.AppendInteger(-70000);
    typed.AppendBoolean(true);
    typed.AppendFloat(-0.0);
    typed.AppendEmpty();
    const RowCells padded = typed.Finish(6);
    ExpectRow(padded,
              {{"integer", QVariant(qlonglong(-70000))},
               {"boolean", QVariant(true)},
               {"float", QVariant(-0.0)},
               {"empty", QVariant()},
               {"padding", QVariant()},
               {"padding", QVariant()}},
              "typed");
}

// Every value in turn overwritten by one of each other size, then put back: the values before
// and after it (in its group of eight and beyond) stay as they were, and copies stay apart.
TEST(RowCells, AnOverwriteOfAnotherSizeKeepsTheRestOfTheRow)
{
    const std::vector<CellCase> cases = RowCases();
    RowCells row = Build(cases, 2);
    std::vector<CellCase> want = cases;
    want.push_back({"calculated", QVariant()});
    want.push_back({"calculated", QVariant()});
    const RowCells before = row;
    const QVariant replacements[] = {QVariant(), QVariant(qlonglong(1) << 40), QVariant(QStringLiteral("x")),
                                     QVariant(QString(40, QLatin1Char('y'))), QVariant(true)};
    for (size_t i = 0; i < want.size(); ++i) {
        for (const QVariant &replacement : replacements) {
            row.Set(i, DatasetCell(replacement));
            std::vector<CellCase> changed = want;
            changed[i].value = replacement;
            ExpectRow(row, changed, "overwritten");
        }
        row.Set(i, DatasetCell(want[i].value));
    }
    ExpectRow(row, want, "put back");
    ExpectRow(before, want, "copy taken before");

    RowCells assigned;
    assigned = row;
    row.Set(0, DatasetCell(QVariant(QStringLiteral("changed"))));
    ExpectRow(assigned, want, "assigned copy");
    RowCells moved = std::move(assigned);
    ExpectRow(moved, want, "moved");
}

// A row read with room for its calculated values takes them in place, and a value larger than that
// room moves the row to a larger block, every value kept.
TEST(RowCells, CalculatedValuesFillTheSpareRoomAndThenGrowTheRow)
{
    RowCells::Builder builder;
    builder.AppendInteger(7);
    builder.AppendLatin1("08:00");
    RowCells row = builder.Finish(4, 12);
    const QVariant texts[] = {QVariant(QStringLiteral("ten chars!")), QVariant(QString(30, QLatin1Char('z'))),
                              QVariant(QStringLiteral("short")), QVariant(QString(32, QLatin1Char('w')))};
    for (size_t slot = 2; slot < 4; ++slot) {
        for (const QVariant &text : texts) {
            row.Set(slot, DatasetCell(text));
            EXPECT_EQ(row.Value(slot), text) << slot;
            EXPECT_EQ(row.Value(0), QVariant(qlonglong(7)));
            EXPECT_EQ(row.Value(1), QVariant(QStringLiteral("08:00")));
        }
    }
    EXPECT_EQ(row.Value(2), texts[3]);
    const RowCells copy = row;
    EXPECT_EQ(copy.Value(3), texts[3]);
}

} // namespace
} // namespace vmk::test

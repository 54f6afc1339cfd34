// A dataset cell gives back exactly the value it was made from: the same type, the same null
// state and the same value, whether it holds the value in place or shares it with other cells.

#include "data/dataset_cell.h"
#include "dataset_cell_cases.h"

#include <gtest/gtest.h>

#include <vector>

namespace vmk::test {
namespace {

TEST(DatasetCell, GivesBackTheValueItWasMadeFrom)
{
    for (const CellCase &c : Cases()) {
        const DatasetCell cell(c.value);
        ExpectSame(cell.Value(), c.value, c.what);
        EXPECT_EQ(cell.IsEmpty(), !c.value.isValid()) << c.what;
    }
}

// Copies, moves and assignments over cells of every kind keep each value and leave no cell
// sharing a value that another one changed.
TEST(DatasetCell, CopiesAndAssignmentsKeepEveryValue)
{
    const std::vector<CellCase> cases = Cases();
    std::vector<DatasetCell> cells;
    for (const CellCase &c : cases)
        cells.emplace_back(c.value);
    std::vector<DatasetCell> copies = cells;
    std::vector<DatasetCell> moved = std::move(copies);
    for (size_t i = 0; i < cases.size(); ++i) {
        DatasetCell assigned(QVariant(QStringLiteral("before")));
        assigned = moved[i];
        DatasetCell taken(QVariant(qlonglong(7)));
        taken = std::move(assigned);
        taken = taken;
        ExpectSame(taken.Value(), cases[i].value, cases[i].what);
        ExpectSame(cells[i].Value(), cases[i].value, cases[i].what);
        // Overwriting one copy leaves the other as it was.
        moved[i] = DatasetCell(QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0))));
        ExpectSame(cells[i].Value(), cases[i].value, cases[i].what);
        ExpectSame(taken.Value(), cases[i].value, cases[i].what);
    }
}

TEST(DatasetCell, TypedFactoriesGiveTheTypesOfTheStoredColumns)
{
    ExpectSame(DatasetCell::Integer(-3).Value(), QVariant(qlonglong(-3)), "integer");
    ExpectSame(DatasetCell::Float(0.25).Value(), QVariant(0.25), "float");
    ExpectSame(DatasetCell::Boolean(true).Value(), QVariant(true), "boolean");
    const QDateTime at(QDate(2013, 3, 31), QTime(2, 30), QTimeZone(3600));
    ExpectSame(DatasetCell::DateTime(at).Value(), QVariant(at), "date-time");
    ExpectSame(DatasetCell::DateTime(QDateTime()).Value(), QVariant(QDateTime()), "null date-time");
}

} // namespace
} // namespace vmk::test

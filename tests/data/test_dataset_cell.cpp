// A dataset cell gives back exactly the value it was made from: the same type, the same null
// state and the same value, whether it holds the value in place or shares it with other cells.

#include "data/dataset_cell.h"

#include <QByteArray>
#include <QDate>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vmk::test {
namespace {

struct CellCase {
    const char *what;
    QVariant value;
};

std::vector<CellCase> Cases()
{
    return {
        {"no value", QVariant()},
        {"typed null text", QVariant(QMetaType::fromType<QString>())},
        {"typed null integer", QVariant(QMetaType::fromType<qlonglong>())},
        {"typed null date-time", QVariant(QMetaType::fromType<QDateTime>())},
        {"null date-time", QVariant(QDateTime())},
        {"64-bit integer", QVariant(qlonglong(-9007199254740993LL))},
        {"largest integer", QVariant(std::numeric_limits<qlonglong>::max())},
        {"32-bit integer stays 32-bit", QVariant(int(42))},
        {"float", QVariant(5.55)},
        {"negative zero", QVariant(-0.0)},
        {"true", QVariant(true)},
        {"false", QVariant(false)},
        {"local date-time", QVariant(QDateTime(QDate(2013, 3, 31), QTime(1, 59, 59, 5)))},
        {"date-time at an offset", QVariant(QDateTime(QDate(2013, 3, 31), QTime(2, 30), QTimeZone(3600)))},
        {"UTC date-time", QVariant(QDateTime(QDate(2012, 6, 13), QTime(8, 10), Qt::UTC))},
        {"date", QVariant(QDate(2012, 6, 13))},
        {"null text", QVariant(QString())},
        {"empty text", QVariant(QString(QLatin1String("")))},
        {"short text", QVariant(QStringLiteral("08:10"))},
        {"text of seven units", QVariant(QStringLiteral("12,5 \u00e4\U0001F600").left(7))},
        {"text of eight units", QVariant(QStringLiteral("mmol/l\u20acx"))},
        {"time text", QVariant(QStringLiteral("08.10.00"))},
        {"Latin-1 text of fourteen", QVariant(QStringLiteral("\u00e4bcdefghijklmn"))},
        {"Latin-1 text of fifteen", QVariant(QStringLiteral("\u00e4bcdefghijklmno"))},
        {"text", QVariant(QStringLiteral("ZX4711-0815 \u00e4"))},
        {"blob", QVariant(QByteArray("\0\1\2", 3))},
    };
}

void ExpectSame(const QVariant &got, const QVariant &want, const char *what)
{
    EXPECT_EQ(got.isValid(), want.isValid()) << what;
    EXPECT_EQ(got.metaType(), want.metaType()) << what;
    EXPECT_EQ(got.isNull(), want.isNull()) << what;
    EXPECT_EQ(got, want) << what;
    if (want.metaType() == QMetaType::fromType<QDateTime>()) {
        EXPECT_EQ(got.toDateTime().timeSpec(), want.toDateTime().timeSpec()) << what;
        EXPECT_EQ(got.toDateTime().offsetFromUtc(), want.toDateTime().offsetFromUtc()) << what;
    }
    if (want.metaType() == QMetaType::fromType<QString>()) {
        EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << what;
    }
    if (want.metaType() == QMetaType::fromType<double>()) {
        EXPECT_EQ(std::signbit(got.toDouble()), std::signbit(want.toDouble())) << what;
    }
}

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
}

} // namespace
} // namespace vmk::test

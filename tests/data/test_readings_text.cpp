// The date and time texts the import and the transfer store are the texts Qt's formats of the
// same patterns give, for every year a date can hold: the duplicate check compares them with
// texts stored earlier, so a digit too few or too many would let a duplicate through.

#include "data/readings_text.h"

#include <gtest/gtest.h>

using namespace vmk;

namespace {

struct StoredTextCase {
    QDate date;
    QTime time;
};

std::string Text(const QString &text)
{
    return text.toStdString();
}

TEST(StoredTexts, AreTheTextsOfQtFormats)
{
    const StoredTextCase cases[] = {
        {QDate(2012, 1, 1), QTime(0, 0)},
        {QDate(2024, 2, 29), QTime(23, 59, 59, 999)},
        {QDate(1, 1, 1), QTime(0, 0, 0, 1)},
        {QDate(999, 12, 31), QTime(9, 5, 7, 40)},
        {QDate(1000, 1, 1), QTime(10, 10, 10, 100)},
        {QDate(9999, 12, 31), QTime(12, 0)},
        // Years without four digits, and an invalid date or time, take Qt's own text.
        {QDate(10000, 1, 1), QTime(1, 2, 3)},
        {QDate(-1, 6, 15), QTime(4, 5, 6, 7)},
        {QDate(), QTime(1, 2, 3)},
        {QDate(2012, 1, 1), QTime()},
    };
    for (const StoredTextCase &c : cases) {
        const QDateTime at(c.date, c.time, Qt::UTC);
        SCOPED_TRACE(at.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(Text(StoredDateText(c.date)), Text(c.date.toString(QStringLiteral("yyyy-MM-dd"))));
        EXPECT_EQ(Text(StoredTimeText(c.time)), Text(c.time.toString(QStringLiteral("hh:mm:ss"))));
        EXPECT_EQ(Text(StoredDateTimeText(at)), Text(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
        EXPECT_EQ(Text(StoredDateTimeText(at, true)), Text(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))));
    }
}

} // namespace

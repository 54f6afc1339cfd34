#include "data/readings_text.h"

#include "core/not_valid_error.h"

namespace vmk {

QStringList LineFields(const QString &line)
{
    QStringList fields;
    qsizetype at = 0;
    const qsizetype n = line.size();
    while (at < n) {
        while (at < n && line[at] <= QLatin1Char(' '))
            ++at;
        if (at >= n)
            break;
        if (line[at] == QLatin1Char('"')) {
            const qsizetype close = line.indexOf(QLatin1Char('"'), at + 1);
            const qsizetype end = close < 0 ? n : close;
            fields << line.mid(at + 1, end - at - 1);
            at = end + 1;
        } else {
            qsizetype end = at;
            while (end < n && line[end] > QLatin1Char(' '))
                ++end;
            fields << line.mid(at, end - at);
            at = end;
        }
    }
    return fields;
}

QDate DateOfParts(const QString &text, int year, int month, int day)
{
    const QString t = text.trimmed();
    const qsizetype first = t.indexOf(QLatin1Char('-'), 1);
    bool ok = false;
    if (first > 0) {
        if (const int y = t.left(first).toInt(&ok); ok)
            year = y;
        const QString rest = t.mid(first + 1);
        const qsizetype second = rest.indexOf(QLatin1Char('-'), 1);
        if (second > 0) {
            if (const int m = rest.left(second).toInt(&ok); ok)
                month = m;
            if (const int d = rest.mid(second + 1).toInt(&ok); ok)
                day = d;
        }
    }
    return QDate(year, month, day);
}

int IntegerOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        ThrowNotValid(text, QStringLiteral("integer value"));
    return value;
}

} // namespace vmk

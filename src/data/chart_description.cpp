/*
 * Implements the chart description's helpers: point texts kept parallel to the points, lookup of a
 * series by name, and the mark texts of bars and pie slices.
 */
#include "data/chart_description.h"

#include "core/number_routines.h"

#include <QLocale>

namespace vmk {

void ChartSeries::Append(const ChartPoint &point, ChartPointText text)
{
    // Padding texts to the current point count first keeps text i paired with point i, even when
    // points were added without texts.
    texts.resize(size_t(points.size()));
    points.append(point);
    texts.push_back(std::move(text));
}

const ChartPointText &ChartSeries::Text(qsizetype index) const
{
    static const ChartPointText none;
    return index >= 0 && size_t(index) < texts.size() ? texts[size_t(index)] : none;
}

int ChartDescription::IndexOf(const QString &seriesName) const
{
    for (size_t i = 0; i < series.size(); ++i)
        if (series[i].name == seriesName)
            return int(i);
    return -1;
}

const ChartSeries *ChartDescription::Find(const QString &seriesName) const
{
    const int index = IndexOf(seriesName);
    return index < 0 ? nullptr : &series[size_t(index)];
}

void SeriesGetMarkText(QString &markText)
{
    QString number = markText;
    number.remove(QLatin1Char('%'));
    number.remove(QLatin1Char(' '));
    number.remove(QChar(0x00A0));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double value = QLocale::c().toDouble(number, &ok);
    // A text that does not read as a number counts as 1 and keeps its mark; "12,5 %" reads as 12.5
    // and is kept, while "0 %" is cleared.
    if (!ok)
        value = 1;
    if (!(value > 0))
        markText.clear();
}

QString PieMarkText(double share, QChar decimalSeparator)
{
    QString text = FormatRounded(share, 1);
    // Example: 25.0 gives "25 %", and 12.5 with a ',' separator gives "12,5 %".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text + QStringLiteral(" %");
}

} // namespace vmk

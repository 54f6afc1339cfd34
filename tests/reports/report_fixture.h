/*
 * Builds fixed, repeatable report input for the report tests and picks the folder their output
 * goes to. SampleHeader, SampleReadings, SampleDays, SampleStats and SampleChart each build one
 * part, and SampleInput puts all of them into one ReportInput, so a test can change a single part
 * or a single count. BuildFolder is separate and only works out, and creates, a folder path.
 */
#pragma once

// Report input for the tests: a patient, a provider, targets, as many data-list readings and
// log-book days as asked for, statistics, and a chart drawn with plain shapes.

#include "reports/report_data.h"

#include <QCoreApplication>
#include <QDir>

namespace vmk::test {

inline ReportHeader SampleHeader()
{
    ReportHeader h;
    h.hasPatient = true;
    h.patient = QStringLiteral("Anna, Maria, Berg");
    h.gender = QStringLiteral("Female");
    h.dateRange = QStringLiteral("2012-05-01 - 2012-06-13");
    h.reportDate = QStringLiteral("2012-06-13");
    h.unit = QStringLiteral("mg/dL");
    h.provider = QStringLiteral("Clinic, North");
    h.high = QStringLiteral("130");
    h.low = QStringLiteral("110");
    h.hypo = QStringLiteral("90");
    return h;
}

inline std::vector<DataListRow> SampleReadings(int count)
{
    std::vector<DataListRow> rows;
    for (int i = 0; i < count; ++i) {
        DataListRow row;
        // Three readings share each day, at 07, 12 and 17 o'clock: for i = 4 the date is
        // 2012-05-02 and the hour is 7 + 1 * 5, which gives "12:15:00".
        row.date = QDate(2012, 5, 1).addDays(i / 3);
        row.time = QStringLiteral("%1:15:00").arg(7 + (i % 3) * 5, 2, 10, QLatin1Char('0'));
        row.slot = QStringLiteral("Before Breakfast");
        row.value = QString::number(80 + i);
        row.type = QStringLiteral("Normal");
        row.status = QStringLiteral("Normal");
        // Readings 0, 7, 14 and so on carry a long comment, so some rows hold far more text than
        // the rest.
        row.comment = i % 7 == 0 ? QStringLiteral("after a long walk in the park with the dog, felt dizzy") : QString();
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<LogBookRow> SampleDays(int count)
{
    std::vector<LogBookRow> rows;
    for (int i = 0; i < count; ++i) {
        LogBookRow row;
        row.date = QDate(2012, 5, 1).addDays(i);
        // Seven slot values per day. Some are empty and one is the text "7,5" with a comma.
        row.values = {QString::number(100 + i), QString(), QStringLiteral("95"), QString(),
                      QStringLiteral("7,5"),    QString(), QString::number(120)};
        rows.push_back(row);
    }
    return rows;
}

inline LogBookStatsTable SampleStats()
{
    LogBookStatsTable s{};
    for (size_t c = 0; c < 7; ++c) {
        s[0][c] = double(c + 1);
        s[1][c] = 100 + 10 * double(c);
        s[2][c] = double(c);
        // Row 3 is row 2 as a percentage of row 0. For c = 3 that is 3 * 100 / 4 = 75. Row 0 is
        // never zero here, so the guard never falls to 0.
        s[3][c] = s[0][c] > 0 ? s[2][c] * 100 / s[0][c] : 0;
    }
    // Column 7 holds totals: 28 = 1 + ... + 7, 21 = 0 + ... + 6, and 75 = 21 * 100 / 28.
    s[0][7] = 28;
    s[1][7] = 140;
    s[2][7] = 21;
    s[3][7] = 75;
    return s;
}

inline ChartPicture SampleChart(QSizeF size = QSizeF(800, 500))
{
    ChartPicture chart;
    chart.sourceSize = size;
    chart.paint = [](QPainter &painter, const QRectF &area) {
        painter.setPen(QPen(Qt::darkBlue, 2));
        painter.drawRect(area.adjusted(1, 1, -1, -1));
        painter.setBrush(QColor(0, 120, 215));
        const double w = area.width() / 10;
        for (int i = 0; i < 8; ++i)
            painter.drawRect(QRectF(area.left() + w * (i + 1), area.bottom() - 20 - i * 25, w * 0.6, 10 + i * 25));
        painter.drawText(area.adjusted(10, 10, -10, -10), Qt::AlignTop | Qt::AlignHCenter, QStringLiteral("Chart"));
    };
    return chart;
}

// With the defaults, 90 readings fill 30 days at three a day, and the log book spans 60 days.
inline ReportInput SampleInput(int readings = 90, int days = 60)
{
    ReportInput input;
    input.header = SampleHeader();
    input.dataList = SampleReadings(readings);
    input.logBook = SampleDays(days);
    input.stats = SampleStats();
    input.chart = SampleChart();
    return input;
}

// build/<name>/, made when missing.
inline QString BuildFolder(const char *name)
{
    // VMK_BIN_DIR, when set, replaces the test program's own folder as the base.
    const QString bin = qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath());
    const QString folder = bin + QStringLiteral("/../") + QLatin1String(name);
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

} // namespace vmk::test

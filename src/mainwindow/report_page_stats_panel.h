#pragma once

// The statistics beside a chart of the report page: the log book's total column (results,
// average, share within the targets) and the patient's three targets, as the printed chart
// reports show them under the chart.

#include "data/log_book_stats.h"

#include <QFrame>
#include <QStringList>

#include <array>

class QLabel;

namespace vmk {

class ReportStatsPanel : public QFrame {
    Q_OBJECT

public:
    explicit ReportStatsPanel(const QString &name, QWidget *parent = nullptr);

    // targets: high, low and hypo as shown texts; hasPatient false empties every value. The
    // numbers take decimalSeparator, the one the targets are written with.
    void Show(const TLogBookStats &stats, bool mmol, const QStringList &targets, bool hasPatient,
              QChar decimalSeparator);
    // The value shown in row 0 to 5 (results, average, in target, high, low, hypo).
    QString ValueText(int row) const;

private:
    void Translate();

    QLabel *heading_ = nullptr;
    std::array<QLabel *, 6> captions_{};
    std::array<QLabel *, 6> values_{};
};

} // namespace vmk

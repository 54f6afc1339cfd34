/*
 * Shows the statistics panel beside a chart: a framed white panel with a bold heading and six
 * caption/value rows. The constructor builds the grid and translates the captions. Show translates
 * again and fills the values from the totals and the patient's targets. ValueText reads a value
 * back.
 */
#include "mainwindow/report_page_stats_panel.h"

#include "core/translation.h"

#include <QGridLayout>
#include <QLabel>

namespace vmk {
namespace {

// These are the lookup keys for GetLangStr and, translated, the values' accessible names; their
// order is the row order.
const char *const kCaptions[6] = {"#Results:", "Average:", "InTarget:", "High Target:", "Low Target:", "Hypo Target:"};

} // namespace

ReportStatsPanel::ReportStatsPanel(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setVerticalSpacing(6);
    heading_ = new QLabel(this);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    grid->addWidget(heading_, 0, 0, 1, 2);
    for (int row = 0; row < 6; ++row) {
        captions_[size_t(row)] = new QLabel(this);
        captions_[size_t(row)]->setFont(bold);
        values_[size_t(row)] = new QLabel(this);
        values_[size_t(row)]->setObjectName(name + QStringLiteral("Value") + QString::number(row));
        values_[size_t(row)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A gap between the statistics and the targets, as on the printed page.
        const int gridRow = row + 1 + (row >= 3 ? 1 : 0);
        grid->addWidget(captions_[size_t(row)], gridRow, 0);
        grid->addWidget(values_[size_t(row)], gridRow, 1);
    }
    grid->setRowMinimumHeight(4, 8);
    // The stretch on the row after the last value keeps the rows at the top.
    grid->setRowStretch(8, 1);
    Translate();
}

void ReportStatsPanel::Translate()
{
    heading_->setText(GetLangStr("Statistics"));
    for (int row = 0; row < 6; ++row) {
        captions_[size_t(row)]->setText(GetLangStr(kCaptions[row]));
        values_[size_t(row)]->setAccessibleName(GetLangStr(kCaptions[row]));
    }
}

void ReportStatsPanel::Show(const TLogBookStats &stats, bool mmol, const QStringList &targets, bool hasPatient,
                            QChar decimalSeparator)
{
    // The captions are translated again on each call, so a language change since construction
    // shows up.
    Translate();
    const auto number = [decimalSeparator](const char *format, double value) {
        // The '.' written by asprintf is replaced with decimalSeparator; for example, 7.0 with
        // "%.1f" and ',' gives "7,0".
        return QString::asprintf(format, value).replace(QLatin1Char('.'), decimalSeparator);
    };
    QStringList texts(6);
    if (hasPatient) {
        // Column 7 of the stats supplies the totals: row [0] the count, [1] the average (one
        // decimal only in mmol) and [3] the share in target.
        texts[0] = number("%.0f", stats[0][7]);
        texts[1] = number(mmol ? "%.1f" : "%.0f", stats[1][7]);
        texts[2] = number("%.1f", stats[3][7]) + QLatin1Char('%');
        // Without a patient every text stays empty and all six values are blanked; fewer than
        // three targets leave the missing rows empty.
        for (int i = 0; i < 3 && i < targets.size(); ++i)
            texts[3 + i] = targets[i];
    }
    for (int row = 0; row < 6; ++row)
        values_[size_t(row)]->setText(texts[row]);
}

QString ReportStatsPanel::ValueText(int row) const
{
    // A row outside 0 to 5 gives an empty string.
    return row >= 0 && row < 6 ? values_[size_t(row)]->text() : QString();
}

} // namespace vmk

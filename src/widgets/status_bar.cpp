/*
 * Builds three sunken label panels once in the constructor and reaches them by index; an index
 * outside 0 to 2 makes std::array::at throw.
 */
#include "widgets/status_bar.h"

#include "widgets/form_controls.h"

#include <QLabel>

namespace vmk {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < kPanelCount; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatBarPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ExcludeFromTranslation(panel);
        addWidget(panel);
        panels_[i] = panel;
    }
    SetPanelWidth(2, 150);
}

QLabel *StatusBar::Panel(int index) const
{
    return panels_.at(index);
}

QString StatusBar::PanelText(int index) const
{
    return panels_.at(index)->text();
}

void StatusBar::SetPanelText(int index, const QString &text)
{
    panels_.at(index)->setText(text);
}

int StatusBar::PanelWidth(int index) const
{
    // setFixedWidth sets the minimum width too, so this reads back the last width set, 150 for
    // panel 2 from the start.
    return panels_.at(index)->minimumWidth();
}

void StatusBar::SetPanelWidth(int index, int width)
{
    panels_.at(index)->setFixedWidth(width);
}

} // namespace vmk

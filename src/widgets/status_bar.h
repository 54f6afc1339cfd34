#pragma once

// The main window's status bar with three panels side by side: 0 hints and job status, 1 empty,
// 2 the version text. The program sets every panel text itself, already translated.

#include <QStatusBar>

#include <array>

class QLabel;

namespace vmk {

class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 3;

    explicit StatusBar(QWidget *parent = nullptr);
    QLabel *Panel(int index) const;
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);
    int PanelWidth(int index) const;
    void SetPanelWidth(int index, int width);

private:
    std::array<QLabel *, kPanelCount> panels_{};
};

} // namespace vmk

#pragma once

// A plain main window that stands in for TFrmMain until that window is built: it carries the
// program's title, answers to the window class name "ClsVorlenDMS" and ends the program on
// WM_APP_TERMINATE.

#include "platform/window_messages.h"

#include <QMainWindow>

class QLabel;

namespace vmk {

class AppWindowEndpoint;

inline constexpr char kMainWindowClassName[] = "ClsVorlenDMS";

class StandInMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StandInMainWindow(QWidget *parent = nullptr);
    ~StandInMainWindow() override;

    uint32_t Handle() const;
    // Shows who is logged in (after the login).
    void ShowOperator();

    QLabel *lblTitle = nullptr;
    QLabel *lblOperator = nullptr;

private:
    void HandleMessage(const WinMessage &message);

    AppWindowEndpoint *endpoint_ = nullptr;
};

// Brings the program's main window back from the minimised or hidden state to the front, and
// its open modal dialog above it (the restore request of a second start).
void RestoreMainWindow();

} // namespace vmk

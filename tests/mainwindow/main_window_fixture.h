#pragma once

#include "core/globals.h"
#include "mainwindow/form_controls.h"
#include "mainwindow/frm_main.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <memory>

namespace vmk::test {

// The main window with the end of the application recorded instead of carried out.
class RecordingMainWindow : public TFrmMain {
public:
    int terminations = 0;

protected:
    void TerminateApplication() override { ++terminations; }
};

// A shown main window over fresh settings, its message boxes answered by the fake.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        GlobalOption = TGlobalOption{};
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
        GlobalOption.MeterSetting.DefaultUnit = QStringLiteral("mg/dL");
        CurrentOperator = TOperator{};
        PrintersAvailable = false;
        AppPath = QString::fromStdString(programDir.path()) + QLatin1Char('/');
        DebugPath = AppPath;
        window = std::make_unique<RecordingMainWindow>();
        window->show();
        QCoreApplication::processEvents();
        ui->boxes.clear();
    }

    ~MainWindowTest() override
    {
        window.reset();
        AppPath.clear();
        DebugPath.clear();
    }

    RecordingMainWindow &w() { return *window; }
    // Resizes the window so that its outer size, frame included, is outer.
    void ResizeOuter(QSize outer)
    {
        const QSize frame = window->frameGeometry().size() - window->size();
        window->resize(outer - frame);
        QCoreApplication::processEvents();
    }
    int Page() { return window->MainPage->currentIndex(); }

    ScopedFakeUi ui;
    TempDir programDir;
    std::unique_ptr<RecordingMainWindow> window;
};

} // namespace vmk::test

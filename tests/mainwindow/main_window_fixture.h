#pragma once

#include "core/globals.h"
#include "core/number_routines.h"
#include "data/data_module.h"
#include "data/delivered_database.h"
#include "mainwindow/frm_main.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"
#include "widgets/form_controls.h"
#include "widgets/window_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <memory>

namespace vmk::test {

// The main window with the end of the application recorded instead of carried out.
// Its endpoint answers to the class name given (none by default), so that it never takes the
// name of a program that another test runs.
class RecordingMainWindow : public TFrmMain {
public:
    explicit RecordingMainWindow(const std::string &className = std::string()) : TFrmMain(nullptr, className) {}
    int terminations = 0;

protected:
    void TerminateApplication() override { ++terminations; }
};

// A delivered database built once per test program; each test works on its own copy.
inline QString TemplateDatabase()
{
    static TempDir folder;
    static const QString path = [] {
        const QString file = QString::fromStdString(folder.file("data1.dat"));
        QString error;
        if (!BuildDeliveredDatabase(file, QStringLiteral("8317QWPkrtB"), &error))
            ADD_FAILURE() << error.toStdString();
        return file;
    }();
    return path;
}

// A program layout in a temporary folder with a delivered database, the data module over it and
// the guest logged in; message boxes are answered by the fake.
class ProgramLayoutTest : public ::testing::Test {
protected:
    ProgramLayoutTest()
    {
        const QString root = QString::fromStdString(dir.path());
        for (const char *sub : {"app", "debug", "data/data"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
        AppPath = root + QStringLiteral("/app/");
        DebugPath = root + QStringLiteral("/debug/");
        DataRoot = root + QStringLiteral("/data");
        QFile::copy(TemplateDatabase(), DataRoot + QStringLiteral("/data/data1.dat"));
        GlobalOption = TGlobalOption{};
        GlobalOption.FirstStart = false;
        CurrentOperator = TOperator{};
        PrintersAvailable = false;
        QuitRequested = false;
        dm = std::make_unique<TDM>();
        TranslateWindowsOnChange(dm->LanMan);
        EXPECT_FALSE(QuitRequested);
        // The cases type their numbers with a decimal point, whatever the machine's locale.
        ReadLocaleNumberSeparators(QLocale::c());
        UserDecimalSeparator = '.';
        QVariant guest;
        dm->LookupValue(QStringLiteral("fID"), QStringLiteral("Provider_Info"), guest, QStringLiteral("fFullName=?"),
                        {QStringLiteral("Guest,Guest")});
        CurrentOperator.ProviderID = guest.toInt();
    }

    // Creates and shows the main window (its first show loads the start-up data). The headless
    // screen is 800 x 600, which the window fits itself into at its first show; the tests lay it
    // out at its design size unless they ask for the fitted one.
    void CreateWindow(const std::string &className = std::string(), bool designSize = true)
    {
        window = std::make_unique<RecordingMainWindow>(className);
        window->show();
        QCoreApplication::processEvents();
        if (designSize) {
            window->resize(1008, 700);
            QCoreApplication::processEvents();
        }
    }

    ~ProgramLayoutTest() override
    {
        window.reset();
        dm.reset();
        GlobalOption = TGlobalOption{};
        CurrentOperator = TOperator{};
        PrintersAvailable = false;
        AppPath.clear();
        DebugPath.clear();
        DataRoot.clear();
    }

    RecordingMainWindow &w() { return *window; }
    int Page() { return window->MainPage->currentIndex(); }
    // Resizes the window so that its outer size, frame included, is outer.
    void ResizeOuter(QSize outer)
    {
        const QSize frame = window->frameGeometry().size() - window->size();
        window->resize(outer - frame);
        QCoreApplication::processEvents();
    }

    ScopedFakeUi ui;
    TempDir dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<RecordingMainWindow> window;
};

// The same with the main window shown.
class MainWindowTest : public ProgramLayoutTest {
protected:
    MainWindowTest()
    {
        CreateWindow();
        ui->boxes.clear();
    }
};

} // namespace vmk::test

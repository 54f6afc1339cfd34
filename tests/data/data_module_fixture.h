#pragma once

#include "core/globals.h"
#include "core/number_routines.h"
#include "data/data_module.h"
#include "data/delivered_database.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace vmk::test {

// A program layout in a temporary folder: AppPath (with language folders), DebugPath and
// DataRoot holding a delivered database; the globals start fresh and are put back afterwards.
class DataModuleFixture : public ::testing::Test {
protected:
    DataModuleFixture()
    {
        root = QString::fromStdString(dir.path());
        for (const char *sub : {"app", "debug", "data/data"})
            QDir().mkpath(root + "/" + sub);
        AppPath = root + "/app/";
        DebugPath = root + "/debug/";
        DataRoot = root + "/data";
        databasePath = DataRoot + "/data/data1.dat";
        GlobalOption = TGlobalOption();
        CurrentOperator = TOperator();
        QuitRequested = false;
        ValueFormat = QStringLiteral("'0'");
    }
    ~DataModuleFixture() override
    {
        dm.reset();
        FormatSettings = savedFormat;
        ValueFormat = savedValueFormat;
        GlobalOption = TGlobalOption();
        CurrentOperator = TOperator();
        QuitRequested = false;
    }

    void BuildDatabase(const QString &password = QStringLiteral("8317QWPkrtB"))
    {
        QString error;
        ASSERT_TRUE(BuildDeliveredDatabase(databasePath, password, &error)) << error.toStdString();
    }
    // Builds the delivered database and creates the data module over it.
    void Connect()
    {
        BuildDatabase();
        CreateDataModule();
        ASSERT_FALSE(QuitRequested);
    }
    // The cases write their numbers with a decimal point, whatever the machine's locale.
    void CreateDataModule()
    {
        dm = std::make_unique<TDM>();
        ReadLocaleNumberSeparators(QLocale::c());
        UserDecimalSeparator = '.';
    }
    QString DebugLog() const { return QString::fromStdString(ReadTextFile((DebugPath + "Vmk.dbg").toStdString())); }

    TempDir dir;
    ScopedFakeUi ui;
    QString root;
    QString databasePath;
    std::unique_ptr<TDM> dm;

private:
    TFormatSettings savedFormat = FormatSettings;
    QString savedValueFormat = ValueFormat;
};

} // namespace vmk::test

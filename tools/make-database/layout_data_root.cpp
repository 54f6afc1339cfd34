// vmk-layout-data-root [--print-data-root]: gives the data root the program would use its
// database DataRoot/data/data1.dat when it has none, keyed with the configured database password
// (APP.INI in the data root). An existing database is left alone. --print-data-root only prints
// the data root.

#include "core/app_settings.h"
#include "core/globals.h"
#include "data/database_password.h"
#include "data/delivered_database.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's own executable lies in the same folder, so this finds the same data root.
    vmk::DataRoot = QString::fromLocal8Bit(vmk::paths::DataRootFor(vmk::paths::ProgramFolder()));
    if (QCoreApplication::arguments().contains(QStringLiteral("--print-data-root"))) {
        std::printf("%s\n", qPrintable(vmk::DataRoot));
        return 0;
    }
    const QString dataFolder = vmk::DataRoot + QStringLiteral("/data");
    const QString database = dataFolder + QStringLiteral("/data1.dat");
    if (QFileInfo::exists(database)) {
        std::printf("Database %s is in place.\n", qPrintable(database));
        return 0;
    }
    if (!QDir().mkpath(dataFolder)) {
        std::fprintf(stderr, "vmk-layout-data-root: cannot create %s\n", qPrintable(dataFolder));
        return 1;
    }
    QString error;
    if (!vmk::BuildDeliveredDatabase(database, vmk::DatabasePassword(), &error,
                                     vmk::AdminPasswordFrom(vmk::AppIniFileName()))) {
        std::fprintf(stderr, "vmk-layout-data-root: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Created the database %s.\n", qPrintable(database));
    return 0;
}

// vmk-make-database <file> [--password P] [--admin-password A]: builds the delivered database in
// a new file.

#include "data/database_password.h"
#include "data/delivered_database.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QString file;
    QString password = QString::fromLatin1(vmk::kDefaultDatabasePassword);
    QString adminPassword = QString::fromLatin1(vmk::kDefaultAdminPassword);
    bool usage = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--password") && i + 1 < args.size())
            password = args[++i];
        else if (args[i] == QLatin1String("--admin-password") && i + 1 < args.size())
            adminPassword = args[++i];
        else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            file = args[i];
        else
            usage = true;
    }
    if (usage || file.isEmpty() || password.isEmpty()) {
        std::fprintf(stderr, "usage: vmk-make-database <file> [--password P] [--admin-password A]\n");
        return 2;
    }
    QString error;
    if (!vmk::BuildDeliveredDatabase(file, password, &error, adminPassword)) {
        std::fprintf(stderr, "vmk-make-database: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// vmk-make-database [--password P] [--admin-password A] [--] <file>: builds the delivered database in
// a new file.

#include "data/database_password.h"
#include "data/delivered_database.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// Printed to stdout for --help or -h (exit 0), and to stderr for any argument error (exit 2).
constexpr const char *kUsage =
    "usage: vmk-make-database [--password P] [--admin-password A] [--] <file>\n"
    "Builds the delivered database, encrypted with P (else the default password), in a new file;\n"
    "A is the administrator password (else none: it is asked for at the first administrator login).\n"
    "The file is readable and writable by its owner only.\n";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name, so the loop sees only real arguments.
    const QStringList args = QCoreApplication::arguments().mid(1);
    QString file;
    // An explicit --password replaces the default. An empty one, as in --password "", is refused
    // by the check below.
    QString password = QString::fromLatin1(vmk::kDefaultDatabasePassword);
    QString adminPassword;
    bool usage = false;
    bool optionsDone = false;
    // After "--", even "-x" is taken as the file. Only the first path is the file. A second path,
    // an unknown option, or --password as the last argument with no value after it all set usage.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!optionsDone && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!optionsDone && arg == QLatin1String("--"))
            optionsDone = true;
        else if (!optionsDone && arg == QLatin1String("--password") && i + 1 < args.size())
            password = args[++i];
        else if (!optionsDone && arg == QLatin1String("--admin-password") && i + 1 < args.size())
            adminPassword = args[++i];
        else if (file.isEmpty() && (optionsDone || !arg.startsWith(QLatin1Char('-'))))
            file = arg;
        else
            usage = true;
    }
    // Exit 2 covers every argument problem, including a missing file.
    if (usage || file.isEmpty() || password.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QString error;
    // An empty adminPassword means no administrator password is set.
    if (!vmk::BuildDeliveredDatabase(file, password, &error, adminPassword)) {
        // Exit 1 covers a failed build; the text comes from BuildDeliveredDatabase.
        std::fprintf(stderr, "vmk-make-database: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// The least a Qt Widgets program with an encrypted database does to start: open the database
// with its key and read one row, build a main window with a menu bar and a table view showing
// that row, show it, and end when the terminate message arrives on the socket it was given. The
// start-up benchmark times this beside the program; it uses Qt Widgets and the database library
// and of the program's own code only the routine that readies the processor for the key
// derivation, so that the database opens here as fast as it can in any Qt program.
//
// Usage: vmk-bare-window <database> <key> <socket path>

// The library declares its key functions only when asked to.
#define SQLITE_HAS_CODEC 1

#include "platform/vector_registers.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStandardItemModel>
#include <QTableView>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The program's terminate message and the size of one posted message.
constexpr uint32_t kTerminateMessage = 0x8000 + 111;
constexpr size_t kDatagramSize = 24;

// The first row's unit, as the program's data module reads it; empty when the key is wrong.
QString ReadOneRow(const char *path, const char *key)
{
    sqlite3 *db = nullptr;
    QString value;
    const int opened = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    vmk::ClearUpperVectorHalves();
    if (opened == SQLITE_OK && sqlite3_key(db, key, static_cast<int>(std::strlen(key))) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT fUnit FROM System_Info LIMIT 1", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return value;
}

// A datagram socket bound to path; -1 when it cannot be.
int BindSocket(const char *path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof addr.sun_path)
        return -1;
    std::strcpy(addr.sun_path, path);
    unlink(path);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when one of the waiting datagrams is the terminate message.
bool TerminateArrived(int fd)
{
    std::array<uint8_t, 64> buffer{};
    bool terminate = false;
    for (ssize_t n; (n = recv(fd, buffer.data(), buffer.size(), 0)) >= 0;) {
        uint32_t msg = 0;
        std::memcpy(&msg, buffer.data(), sizeof msg);
        terminate = terminate || (size_t(n) == kDatagramSize && msg == kTerminateMessage);
    }
    return terminate;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: vmk-bare-window <database> <key> <socket path>\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString unit = ReadOneRow(argv[1], argv[2]);
    if (unit.isEmpty()) {
        std::fprintf(stderr, "vmk-bare-window: the database did not open\n");
        return 1;
    }

    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QObject::connect(file->addAction(QStringLiteral("&Exit")), &QAction::triggered, &app, &QApplication::quit);
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({QStringLiteral("Unit")});
    model.setItem(0, 0, new QStandardItem(unit));
    auto *table = new QTableView(&window);
    table->setModel(&model);
    window.setCentralWidget(table);
    window.resize(1008, 700);

    const int fd = BindSocket(argv[3]);
    if (fd < 0) {
        std::fprintf(stderr, "vmk-bare-window: the socket cannot be bound\n");
        return 1;
    }
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [fd] {
        if (TerminateArrived(fd))
            QApplication::quit();
    });
    window.show();
    window.repaint();
    const int code = QApplication::exec();
    close(fd);
    unlink(argv[3]);
    return code;
}

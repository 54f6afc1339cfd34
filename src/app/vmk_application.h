#pragma once

// The application object. An exception that escapes an event handler is written to the debug
// log and shown in an error box, and the program goes on.

#include <QApplication>
#include <functional>

namespace vmk {

class VmkApplication : public QApplication {
    Q_OBJECT
public:
    VmkApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs one delivery of an event; an exception it throws is logged and shown, and the answer is
// then false (the event counts as not handled).
bool DeliverGuarded(const std::function<bool()> &deliver);

} // namespace vmk

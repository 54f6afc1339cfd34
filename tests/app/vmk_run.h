#pragma once

#include "support/program_run_lock.h"
#include "support/temp_dir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace vmk::test {

// A data root, per-user folder and shared block name of its own for starts of the built VMK.
// The program runs headless and without message boxes (they go to its standard error).
class VmkSandbox {
public:
    VmkSandbox();
    ~VmkSandbox();

    QString DataRoot() const { return root_ + "/VorlenDMS"; }
    QString DatabasePath() const { return DataRoot() + "/data/data1.dat"; }
    QString DebugLogPath() const { return root_ + "/xdg/VorlenDMS/Vmk.dbg"; }
    QString DebugLog() const;
    const std::string &ShmName() const { return shmName_; }
    // Puts the delivered database in place.
    void LayOutDatabase(const QByteArray &password = "8317QWPkrtB");
    void WriteAppIni(const std::string &text);

    // Starts the program; the process object stays valid until the sandbox goes. env adds to or
    // replaces the sandbox's environment (another user's view: a block and per-user folder of
    // its own on the same data root). launcher: a program and its arguments that run the
    // program (a tracer, say); empty to run it directly.
    QProcess &Start(const QProcessEnvironment &env = {}, const QStringList &launcher = {});
    // Waits for the process to end; its exit code, or nullopt when it did not end in time.
    static std::optional<int> WaitForExit(QProcess &p, int timeoutMs = 60000);

    // AppHandle in the block, nullopt while there is no block.
    std::optional<uint32_t> AppHandle() const;
    bool BlockExists() const;
    // Polls until the condition holds (or the time is up); answers the last result.
    template <typename F>
    static bool WaitFor(F condition, int timeoutMs = 60000);

private:
    static bool Sleep();
    TempDir dir_;
    QString root_;
    std::string shmName_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

template <typename F>
bool VmkSandbox::WaitFor(F condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (condition())
            return true;
        Sleep();
    }
    return condition();
}

} // namespace vmk::test

/*
 * Owns the library's single engine pointer and drives its lifetime through LibraryProc. Attach
 * opens the shared block at the library's size and then creates Meter, and detach closes the block
 * and frees Meter. Every failure is logged to the model's per-user log and caught there, so
 * nothing reaches the loader.
 */
#include "plugin/library_lifecycle.h"

#include "meters/meter_log.h"
#include "platform/app_paths.h"
#include "platform/share_block.h"
#include "plugin/library_model.h"
#include "plugin/meter.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

namespace vmk {

TMeter *Meter = nullptr;

namespace {

// Written where the engine would have logged; the library never creates the folder.
void LogAttachFailure(const std::string &reason) noexcept
{
    try {
        const std::string perUser = paths::PerUserDataFolder();
        if (perUser.empty())
            return;
        Tlog(perUser + "VorlenDMS/" + LibraryModel().FileBaseName + ".log").WriteLine("Library not started: " + reason);
    } catch (...) {
    }
}

void LibraryAttach() noexcept
{
    try {
        // errno is read right after the failure, before any other call can change it.
        if (!OpenShareData(kLibraryBlockSize)) {
            LogAttachFailure(std::string("shared meter block: ") + std::strerror(errno));
            return;
        }
        // The library still answers its calls, with the block pointer left empty.
        if (const ForeignShareBlock foreign = LastForeignShareBlock(); foreign.refused)
            LogAttachFailure("the shared meter block is not this user's own: " + DescribeForeignShareBlock(foreign));
        // Created even when the block was refused, with ShareData left nullptr.
        Meter = new TMeter(LibraryModel());
    } catch (const std::exception &e) {
        LogAttachFailure(e.what());
        // new threw before assigning, so Meter stays nullptr; closing releases the block and its
        // lock.
        CloseShareData();
    } catch (...) {
        LogAttachFailure("unknown error");
        CloseShareData();
    }
}

void LibraryDetach() noexcept
{
    try {
        CloseShareData();
    } catch (...) {
    }
    TMeter *meter = Meter;
    // Cleared before the delete, so a later export finds nullptr rather than a freed engine.
    Meter = nullptr;
    try {
        delete meter;
    } catch (...) {
    }
}

} // namespace

void LibraryProc(int reason) noexcept
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        LibraryAttach();
        break;
    case DLL_PROCESS_DETACH:
        LibraryDetach();
        break;
    // Thread notices need no work.
    default:
        break;
    }
}

} // namespace vmk

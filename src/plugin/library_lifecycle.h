#pragma once

// The library's life in the host's process: one meter engine and one view of the shared block
// from load (attach) to unload (detach).

namespace vmk {

class TMeter;

// Reasons of LibraryProc, numbered as the loader's notices were.
constexpr int DLL_PROCESS_DETACH = 0;
constexpr int DLL_PROCESS_ATTACH = 1;
constexpr int DLL_THREAD_ATTACH = 2;
constexpr int DLL_THREAD_DETACH = 3;

// The library's engine; nullptr before attach, after detach, and when attach failed.
extern TMeter *Meter;

// Attach opens the block at the library's size and creates Meter; detach closes and frees them.
// Neither throws: a failed attach is logged (best effort) and leaves Meter nullptr, so the
// exports do nothing and the host keeps running.
void LibraryProc(int reason) noexcept;

} // namespace vmk

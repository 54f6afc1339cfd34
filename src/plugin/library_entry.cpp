// The loader's hooks. This file is linked after the engine and platform code (see
// CMakeLists.txt), so the attach runs once their static objects are initialised. The detach is
// registered from the attach so that it runs before those objects are destroyed, both when the
// host unloads the library and when the host's process exits without unloading it.

#include "plugin/library_lifecycle.h"

#include <cstdlib>

namespace {

void LibraryUnload()
{
    vmk::LibraryProc(vmk::DLL_PROCESS_DETACH);
}

__attribute__((constructor)) void LibraryLoad()
{
    vmk::LibraryProc(vmk::DLL_PROCESS_ATTACH);
    std::atexit(LibraryUnload);
}

} // namespace

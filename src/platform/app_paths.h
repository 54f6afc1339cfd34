#pragma once

// Where the program, the per-user files, the data and the serial ports live.

#include <string>

namespace vmk::paths {

// Folder of the running executable (/proc/self/exe), with a trailing "/".
std::string ProgramFolder();
// $XDG_DATA_HOME, else $HOME/.local/share; with a trailing "/". Empty when neither is known.
std::string PerUserDataFolder();
// Mount point of the file system holding path (without a trailing "/", "/" for the root).
std::string MountPointOf(const std::string &path);
// $VMK_DATA_ROOT when set, else MountPointOf(programFolder) + "/VorlenDMS"; no trailing "/".
std::string DataRootFor(const std::string &programFolder);
// $VMK_PORTS_DIR when set, else PerUserDataFolder() + "VorlenDMS/ports" (the program folder in
// place of the per-user folder when that is unknown); no trailing "/".
std::string PortsFolder();
// Device path of COM<n>: PortsFolder()/COM<n>; when $VMK_PORTS_DIR is unset and that link is
// missing, /dev/ttyS<n-1>. Empty for n <= 0.
std::string ComPortPath(int portNumber);

} // namespace vmk::paths

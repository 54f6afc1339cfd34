#pragma once

// The program's entry sequence after the application object exists: shared block, folders and
// settings, instance and lock test, data module, splash and windows, printer test, language,
// guest login, message loop, and the shutdown. Answers the process's exit code.

namespace vmk {

int RunStartupSequence();

} // namespace vmk

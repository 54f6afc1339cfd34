#pragma once

#include "core/globals.h"

namespace vmk::test {

// Puts the program's format settings and decimal separator back when a test changed them.
class FormatSettingsGuard {
public:
    FormatSettingsGuard() : saved_(FormatSettings), savedUserDecimal_(UserDecimalSeparator) {}
    ~FormatSettingsGuard()
    {
        FormatSettings = saved_;
        UserDecimalSeparator = savedUserDecimal_;
    }
    FormatSettingsGuard(const FormatSettingsGuard &) = delete;
    FormatSettingsGuard &operator=(const FormatSettingsGuard &) = delete;

private:
    TFormatSettings saved_;
    char savedUserDecimal_;
};

} // namespace vmk::test

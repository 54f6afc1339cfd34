#pragma once

// The one error text a failed conversion of a value raises: "'abc' is not a valid integer value".

#include <QString>

#include <stdexcept>
#include <type_traits>

namespace vmk {

QString NotValidText(const QString &value, const QString &what);

// Throws Error (std::runtime_error unless the caller's layer has its own error class) carrying
// NotValidText; Error is built from a QString when it takes one, else from UTF-8 text.
template <class Error = std::runtime_error>
[[noreturn]] void ThrowNotValid(const QString &value, const QString &what)
{
    if constexpr (std::is_constructible_v<Error, QString>)
        throw Error(NotValidText(value, what));
    else
        throw Error(NotValidText(value, what).toStdString());
}

} // namespace vmk

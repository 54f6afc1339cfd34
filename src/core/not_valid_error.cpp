/*
 * Builds the single "'value' is not a valid what" error text.
 */
#include "core/not_valid_error.h"

namespace vmk {

QString NotValidText(const QString &value, const QString &what)
{
    return QStringLiteral("'%1' is not a valid %2").arg(value, what);
}

} // namespace vmk

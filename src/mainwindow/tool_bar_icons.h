#pragma once

// The pictures of the main window's tool bar, in the order of its buttons: the icon theme's
// picture where the theme has one, else the style's own.

#include <QIcon>
#include <vector>

class QStyle;

namespace vmk {

// Back, Home, Preference Setup, Patient Setup, Meter, View Report, Print, Export Excel, Refresh,
// Clear User Data.
inline constexpr int kToolBarIconCount = 10;

// GUI thread only: Qt's icon loader and styles take no lock.
std::vector<QIcon> MakeToolBarIcons(const QStyle &style);

} // namespace vmk

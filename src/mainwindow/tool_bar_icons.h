#pragma once

// The pictures of the main window's tool bar, in the order of its buttons: the icon theme's
// picture where the theme has one, else the style's own. The style reads every size of each of
// its pictures when the icon is made, which takes several milliseconds for the whole bar, so the
// start makes them beside the opening of the database.

#include <QIcon>
#include <vector>

class QStyle;

namespace vmk {

// Back, Home, Preference Setup, Patient Setup, Meter, View Report, Print, Export Excel, Refresh,
// Clear User Data.
inline constexpr int kToolBarIconCount = 10;

// May run on a helper thread while the GUI thread uses neither the style nor icons.
std::vector<QIcon> MakeToolBarIcons(const QStyle &style);

// True when the icons are a whole set whose pictures could be made (a platform without pictures
// outside the GUI thread makes empty ones there).
bool IsToolBarIconSet(const std::vector<QIcon> &icons);

} // namespace vmk

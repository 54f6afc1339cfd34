#pragma once

// Docking of controls to a side of their parent, kept up to date by the main window's layout pass
// rather than by Qt layouts: Qt delays the layout of hidden pages until they are shown, while the
// percent layout needs the sizes of every page at every resize.

class QWidget;

namespace vmk {

enum class Align { None, Top, Bottom, Left, Right, Client };

void SetAlign(QWidget *control, Align align);
Align AlignOf(const QWidget *control);

// Keeps a control distance pixels above its parent's bottom edge, as a bottom anchor of the form
// would, so that controls under the percent-placed ones stay in view at every window size.
void SetBottomAnchor(QWidget *control, int distance);

// Docks the aligned children of container in the order top, bottom, left, right, client, each
// taking its side of what is left; top and bottom keep their height, left and right their width.
// Then moves the bottom-anchored children, shown or not, to their distance from the bottom.
void AlignChildren(QWidget *container);
// AlignChildren on container and every control below it; page controls first give all their
// pages the shown page's size.
void RealignTree(QWidget *root);

} // namespace vmk

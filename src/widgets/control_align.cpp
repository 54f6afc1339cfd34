/*
 * Lays out child widgets by two dynamic properties. One is an alignment that docks a control to a
 * side of its container or fills what is left; the other is a distance that pins a control's
 * bottom edge above the container's bottom. SetAlign and SetBottomAnchor only store these values.
 * AlignChildren reads them back for the children of one container, docks the shown ones, then
 * moves the anchored ones. RealignTree applies this from a root down through every non-window
 * descendant, letting page and tab controls size their pages first.
 */
#include "widgets/control_align.h"

#include "widgets/form_controls.h"
#include "widgets/tab_control.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace vmk {

namespace {

constexpr char kAlignProperty[] = "vmkAlign";
constexpr char kBottomAnchorProperty[] = "vmkBottomAnchor";

// QObject::property looks the name up among the class's declared properties before the dynamic
// ones, which is costly for widgets; the layout pass asks it of every control at every resize.
QVariant DynamicProperty(const QObject *object, const char *name)
{
    const QList<QByteArray> names = object->dynamicPropertyNames();
    // An object without dynamic properties, or without this one, yields an invalid variant.
    if (names.isEmpty() || !names.contains(QByteArray::fromRawData(name, qsizetype(qstrlen(name)))))
        return {};
    return object->property(name);
}

struct Docked {
    QWidget *control;
    Align align;
};

// The shown children that are docked to a side, and the bottom-anchored children shown or not.
void CollectChildren(const QWidget *container, std::vector<Docked> &docked, std::vector<QWidget *> &anchored)
{
    for (QObject *child : container->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // A control with no dynamic properties at all can carry neither value, so it is skipped
        // cheaply.
        if (!control || control->isWindow() || control->dynamicPropertyNames().isEmpty())
            continue;
        const Align align = AlignOf(control);
        if (align != Align::None && !control->isHidden())
            docked.push_back({control, align});
        // Hidden controls take no docking space, but anchored ones are collected even when hidden.
        if (DynamicProperty(control, kBottomAnchorProperty).isValid())
            anchored.push_back(control);
    }
}

void MoveBottomAnchored(QWidget *container, const std::vector<QWidget *> &anchored)
{
    for (QWidget *control : anchored) {
        const int distance = DynamicProperty(control, kBottomAnchorProperty).toInt();
        // The container's full height is used, not its contents rect: for a height of 300, a
        // distance of 8 and a control 20 high, the top goes to 272.
        control->move(control->x(), container->height() - distance - control->height());
    }
}

} // namespace

void SetAlign(QWidget *control, Align align)
{
    control->setProperty(kAlignProperty, static_cast<int>(align));
}

Align AlignOf(const QWidget *control)
{
    // A control without the property reads as the Align value 0.
    return static_cast<Align>(DynamicProperty(control, kAlignProperty).toInt());
}

void SetBottomAnchor(QWidget *control, int distance)
{
    control->setProperty(kBottomAnchorProperty, distance);
}

void AlignChildren(QWidget *container)
{
    std::vector<Docked> docked;
    std::vector<QWidget *> anchored;
    CollectChildren(container, docked, anchored);
    QRect free = container->contentsRect();
    // Tops and bottoms are docked first and take the full width; left and right controls then fit
    // between them. Within a pass, controls go in child order, each nearer the middle than the one
    // before.
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align pass : order) {
        for (const auto &[control, align] : docked) {
            if (align != pass)
                continue;
            QRect g;
            switch (pass) {
            case Align::Top:
                g = QRect(free.left(), free.top(), free.width(), control->height());
                // With free rows from 0 and a control 10 high: rows 0 to 9 are taken, and the free
                // area starts at 10.
                free.setTop(g.bottom() + 1);
                break;
            case Align::Bottom:
                // With free rows ending at 49 and a control 5 high: the top is 45, and the free
                // area then ends at row 44.
                g = QRect(free.left(), free.bottom() + 1 - control->height(), free.width(), control->height());
                free.setBottom(g.top() - 1);
                break;
            case Align::Left:
                g = QRect(free.left(), free.top(), control->width(), free.height());
                free.setLeft(g.right() + 1);
                break;
            case Align::Right:
                g = QRect(free.right() + 1 - control->width(), free.top(), control->width(), free.height());
                free.setRight(g.left() - 1);
                break;
            // Client and any other value fill the whole remaining area; several such controls all
            // get the same rectangle.
            default:
                g = free;
                break;
            }
            control->setGeometry(g);
        }
    }
    // Done after docking, so the anchor sets the final vertical place even of a docked control.
    MoveBottomAnchored(container, anchored);
}

void RealignTree(QWidget *root)
{
    // Pages and tabs are sized before this container's children are aligned, and each container is
    // aligned before its children, so every child lays out inside its final size.
    if (auto *pages = qobject_cast<PageControl *>(root))
        pages->SizeAllPages();
    if (auto *tabs = qobject_cast<TabControl *>(root))
        tabs->Relayout();
    AlignChildren(root);
    for (QObject *child : root->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control && !control->isWindow())
            RealignTree(control);
    }
}

} // namespace vmk

#include "widgets/control_align.h"

#include "widgets/form_controls.h"
#include "widgets/tab_control.h"

#include <QVariant>
#include <QWidget>

namespace vmk {

namespace {

constexpr char kAlignProperty[] = "vmkAlign";
constexpr char kBottomAnchorProperty[] = "vmkBottomAnchor";

void MoveBottomAnchored(QWidget *container)
{
    for (QObject *child : container->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow())
            continue;
        const QVariant distance = control->property(kBottomAnchorProperty);
        if (distance.isValid())
            control->move(control->x(), container->height() - distance.toInt() - control->height());
    }
}

} // namespace

void SetAlign(QWidget *control, Align align)
{
    control->setProperty(kAlignProperty, static_cast<int>(align));
}

Align AlignOf(const QWidget *control)
{
    return static_cast<Align>(control->property(kAlignProperty).toInt());
}

void SetBottomAnchor(QWidget *control, int distance)
{
    control->setProperty(kBottomAnchorProperty, distance);
}

void AlignChildren(QWidget *container)
{
    QRect free = container->contentsRect();
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align pass : order) {
        for (QObject *child : container->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (!control || control->isWindow() || AlignOf(control) != pass || control->isHidden())
                continue;
            QRect g;
            switch (pass) {
            case Align::Top:
                g = QRect(free.left(), free.top(), free.width(), control->height());
                free.setTop(g.bottom() + 1);
                break;
            case Align::Bottom:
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
            default:
                g = free;
                break;
            }
            control->setGeometry(g);
        }
    }
    MoveBottomAnchored(container);
}

void RealignTree(QWidget *root)
{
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

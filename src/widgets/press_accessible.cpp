/*
 * Supplies an accessibility interface for buttons marked with a role property. UsePressAction
 * installs one factory for the whole application, once, and stores the role on the button. When Qt
 * asks for the button's interface, the factory builds a PressAccessible with that role, which
 * reports the button's checked state and offers a single press action that clicks it.
 */
#include "widgets/press_accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

#include <mutex>

namespace vmk {

namespace {

const char kRoleProperty[] = "vmkPressRole";

class PressAccessible : public QAccessibleWidget {
public:
    PressAccessible(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text t) const override
    {
        // The caption without its mnemonic marker.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Button()->text().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A page tab reports its checked state as selected; other checkable buttons report it as
        // checked.
        if (role() == QAccessible::PageTab) {
            s.selectable = true;
            s.selected = Button()->isChecked();
        } else if (Button()->isCheckable()) {
            s.checkable = true;
            s.checked = Button()->isChecked();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        // A disabled button offers no action at all.
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            Button()->click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QAbstractButton *Button() const { return static_cast<QAbstractButton *>(widget()); }
};

// Returning null for unmarked objects leaves them to Qt's other factories and standard interfaces.
QAccessibleInterface *PressFactory(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    if (!button || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kRoleProperty);
    return role.isValid() ? new PressAccessible(button, QAccessible::Role(role.toInt())) : nullptr;
}

} // namespace

void UsePressAction(QAbstractButton *button, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(PressFactory); });
    button->setProperty(kRoleProperty, int(role));
}

} // namespace vmk

/*
 * Translates the visible texts of widgets and their descendants in place. TranslateObject keeps a
 * map on each object, as a dynamic property, from text slot (title, tip, text, tabN) to the pair
 * of English source and text last shown. Each pass retranslates from that source unless the
 * program replaced the text in the meantime. TranslateWindowsOnChange hooks TranslateAllWindows to
 * the manager's change callback, so every top-level window is retranslated on a language change.
 */
#include "widgets/window_translation.h"

#include "data/language_manager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace vmk {
namespace {

// Per object and text slot: the English source and the text last shown, so that a text the
// program set itself since then is taken as the new English source.
constexpr char kSourceProperty[] = "_vmk_language_source";
constexpr char kNoTranslateProperty[] = "vmkNoTranslate";

using Setter = std::function<void(const QString &)>;

void TranslateObject(const TLanguageManager &languages, QObject *object)
{
    if (object->property(kNoTranslateProperty).toBool())
        return;
    QVariantMap sources = object->property(kSourceProperty).toMap();
    auto slot = [&](const QString &key, const QString &current, const Setter &set) {
        const QStringList old = sources.value(key).toStringList();
        // Empty text with nothing recorded adds no entry, so untouched objects get no property.
        if (current.isEmpty() && old.isEmpty())
            return;
        // Example: a label first shows "Save", which translates to T and is recorded as {Save, T}.
        // On the next language its text T still matches, so "Save" is translated again; had the
        // program set "Print" in the meantime, "Print" would become the source.
        const QString english = old.size() == 2 && old[1] == current ? old[0] : current;
        const QString translated = languages.Translate(english);
        // An empty translation shows the English source.
        const QString shown = translated.isEmpty() ? english : translated;
        if (shown != current)
            set(shown);
        sources.insert(key, QStringList{english, shown});
    };
    if (auto *w = qobject_cast<QWidget *>(object)) {
        if (w->isWindow())
            slot(QStringLiteral("title"), w->windowTitle(), [w](const QString &t) { w->setWindowTitle(t); });
        slot(QStringLiteral("tip"), w->toolTip(), [w](const QString &t) { w->setToolTip(t); });
    }
    if (auto *l = qobject_cast<QLabel *>(object))
        slot(QStringLiteral("text"), l->text(), [l](const QString &t) { l->setText(t); });
    else if (auto *b = qobject_cast<QAbstractButton *>(object))
        slot(QStringLiteral("text"), b->text(), [b](const QString &t) { b->setText(t); });
    else if (auto *g = qobject_cast<QGroupBox *>(object))
        slot(QStringLiteral("text"), g->title(), [g](const QString &t) { g->setTitle(t); });
    else if (auto *e = qobject_cast<QLineEdit *>(object))
        slot(QStringLiteral("text"), e->placeholderText(), [e](const QString &t) { e->setPlaceholderText(t); });
    else if (auto *m = qobject_cast<QMenu *>(object))
        slot(QStringLiteral("text"), m->title(), [m](const QString &t) { m->setTitle(t); });
    else if (auto *a = qobject_cast<QAction *>(object); a && !a->isSeparator() && !a->menu<QMenu *>())
        slot(QStringLiteral("text"), a->text(), [a](const QString &t) { a->setText(t); });
    else if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
        for (int i = 0; i < tabs->count(); ++i)
            slot(QStringLiteral("tab%1").arg(i), tabs->tabText(i),
                 [tabs, i](const QString &t) { tabs->setTabText(i, t); });
    }
    if (!sources.isEmpty())
        object->setProperty(kSourceProperty, sources);
}

} // namespace

void TranslateWidget(const TLanguageManager &languages, QWidget *widget)
{
    if (!widget)
        return;
    TranslateObject(languages, widget);
    // findChildren searches recursively, so every descendant is covered, not only direct children.
    const auto children = widget->findChildren<QObject *>();
    for (QObject *child : children)
        TranslateObject(languages, child);
}

void TranslateAllWindows(const TLanguageManager &languages)
{
    if (!qApp)
        return;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        TranslateWidget(languages, w);
}

void TranslateWindowsOnChange(TLanguageManager &languages)
{
    // Replaces any earlier OnChange callback.
    languages.OnChange = [&languages] { TranslateAllWindows(languages); };
}

} // namespace vmk

#include "data/language_manager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVariantMap>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace vmk {
namespace {

// Per object and text slot: the English source and the text last shown, so that a text the
// program set itself since then is taken as the new English source.
constexpr char kSourceProperty[] = "_vmk_language_source";
// A widget with this property set to true keeps its texts (values, names from the database).
constexpr char kNoTranslateProperty[] = "vmkNoTranslate";

using Setter = std::function<void(const QString &)>;

} // namespace

void TLanguageManager::SetLanguagePath(const QString &path)
{
    path_ = path;
    ids_ = {kEnglishLanguageId};
    const QDir dir(path);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const int id = name.toInt(&ok);
        if (ok && id > 0 && QString::number(id) == name && !ids_.contains(id))
            ids_.append(id);
    }
    std::sort(ids_.begin(), ids_.end());
    current_ = -1;
    table_.clear();
}

int TLanguageManager::LanguageId(int index) const
{
    return index >= 0 && index < ids_.size() ? ids_[index] : -1;
}

void TLanguageManager::SetCurrentLanguageIndex(int index)
{
    if (index < 0 || index >= ids_.size()) {
        current_ = -1;
        table_.clear();
    } else {
        current_ = index;
        table_ = ReadLanguageFile(
            QDir(path_).filePath(QString::number(ids_[index]) + u'/' + QLatin1String(kLanguageFileName)));
    }
    TranslateAllWindows();
}

QString TLanguageManager::Translate(const QString &english) const
{
    return table_.value(english);
}

void TLanguageManager::TranslateAllWindows() const
{
    if (!qApp)
        return;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        TranslateWidget(w);
}

void TLanguageManager::TranslateWidget(QWidget *widget) const
{
    if (!widget)
        return;
    TranslateObject(widget);
    const auto children = widget->findChildren<QObject *>();
    for (QObject *child : children)
        TranslateObject(child);
}

void TLanguageManager::TranslateObject(QObject *object) const
{
    if (object->property(kNoTranslateProperty).toBool())
        return;
    QVariantMap sources = object->property(kSourceProperty).toMap();
    auto slot = [&](const QString &key, const QString &current, const Setter &set) {
        const QStringList old = sources.value(key).toStringList();
        if (current.isEmpty() && old.isEmpty())
            return;
        const QString english = old.size() == 2 && old[1] == current ? old[0] : current;
        const QString translated = Translate(english);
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

} // namespace vmk

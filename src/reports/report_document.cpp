#include "reports/report_document.h"

namespace vmk {

ReportItem TextItem(const QString &name, const QString &text, const QRectF &rect, ReportFont font, int flags)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.name = name;
    item.text = text;
    item.rect = rect;
    item.font = font;
    item.flags = flags;
    return item;
}

ReportItem RuleItem(double y, double width, double penWidth)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    item.rect = QRectF(0, y, width, 0);
    item.penWidth = penWidth;
    return item;
}

const ReportItem *ReportDocument::Find(int page, const QString &name) const
{
    if (page < 0 || page >= pages.size())
        return nullptr;
    for (const ReportItem &item : pages[page].items)
        if (item.name == name)
            return &item;
    return nullptr;
}

QString ReportDocument::Text(int page, const QString &name) const
{
    const ReportItem *item = Find(page, name);
    return item ? item->text : QString();
}

QStringList ReportDocument::Texts(int page, const QString &name) const
{
    QStringList texts;
    if (page < 0 || page >= pages.size())
        return texts;
    for (const ReportItem &item : pages[page].items)
        if (item.name == name)
            texts.append(item.text);
    return texts;
}

} // namespace vmk

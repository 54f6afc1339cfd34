/*
 * Holds the pages of a laid-out report, either as a list or as pages made on demand with a small
 * cache, and finds named items on them. Find copies each page it reads into its own map, so the
 * pointer it returns outlives the on-demand cache; Text and Texts read the page straight from the
 * pages.
 */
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

// A made page is looked up among the last eight made. A miss drops the oldest by order of making,
// not of use, so a returned reference survives seven further new pages.
const ReportPage &ReportPages::operator[](qsizetype index) const
{
    static const ReportPage none;
    if (index < 0 || index >= size())
        return none;
    if (!make_)
        return pages_[index];
    for (const auto &[made, page] : made_)
        if (made == index)
            return page;
    constexpr size_t kKept = 8;
    if (made_.size() == kKept)
        made_.pop_front();
    made_.emplace_back(int(index), make_(int(index)));
    return made_.back().second;
}

void ReportPages::append(ReportPage page)
{
    pages_.append(std::move(page));
}

void ReportPages::MakeOnDemand(int count, Maker make)
{
    pages_.clear();
    made_.clear();
    count_ = count;
    make_ = std::move(make);
}

// std::map keeps its nodes in place on insert, so the copied page and the items pointed into stay
// put while other pages are added.
const ReportItem *ReportDocument::Find(int page, const QString &name) const
{
    if (page < 0 || page >= pages.size())
        return nullptr;
    auto found = found_.find(page);
    if (found == found_.end())
        found = found_.emplace(page, pages[page]).first;
    for (const ReportItem &item : found->second.items)
        if (item.name == name)
            return &item;
    return nullptr;
}

QString ReportDocument::Text(int page, const QString &name) const
{
    const QStringList texts = Texts(page, name);
    return texts.isEmpty() ? QString() : texts.first();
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

/*
 * Builds the generic string-list operations on the abstract storage calls, so a subclass supplies
 * storage and inherits text, search, name-value and file behaviour. Changes touching several
 * entries run inside an update bracket. Its counter reaches SetUpdateState only at the outermost
 * begin and end, so nested operations report as one update. Files are read and written as UTF-8,
 * and a leading byte-order mark is skipped on load.
 */
#include "core/wide/string_list_w.h"

#include "core/wide/file_stream_w.h"
#include "core/wide/wide_strings.h"

#include <QByteArray>
#include <utility>

namespace vmk {

namespace {

// Ends an update bracket however the bracketed work ends.
class UpdateBracket {
public:
    explicit UpdateBracket(TStringsW &list) : list_(list) { list_.BeginUpdate(); }
    ~UpdateBracket() { list_.EndUpdate(); }
    UpdateBracket(const UpdateBracket &) = delete;
    UpdateBracket &operator=(const UpdateBracket &) = delete;

private:
    TStringsW &list_;
};

} // namespace

void TStringsW::Error(const char *message, int index)
{
    const QString text = QString::fromLatin1(message);
    // A message with %1 gets the index filled in; any other is thrown as it stands.
    throw EStringListError(text.contains(QLatin1String("%1")) ? text.arg(index) : text);
}

void TStringsW::Assign(const TStringsW &source)
{
    // Self-assignment returns early, since Clear would empty the source before it is copied.
    if (&source == this)
        return;
    UpdateBracket bracket(*this);
    Clear();
    // The defined flags travel with the characters, so the source's chosen separator, or its
    // default '=', carries over.
    defined_ = source.defined_;
    delimiter_ = source.delimiter_;
    quoteChar_ = source.quoteChar_;
    separator_ = source.separator_;
    AddStrings(source);
}

void *TStringsW::GetObject(int) const
{
    return nullptr;
}

QString TStringsW::GetTextStr() const
{
    QString text;
    for (int i = 0; i < GetCount(); ++i)
        text += Get(i) + LineBreak;
    return text;
}

void TStringsW::Put(int index, const QString &s)
{
    UpdateBracket bracket(*this);
    // Replacing is delete-then-insert at the same index, keeping the entry's object; the bracket
    // makes it one update.
    void *object = GetObject(index);
    Delete(index);
    InsertObject(index, s, object);
}

void TStringsW::PutObject(int, void *) {}

void TStringsW::SetTextStr(const QString &text, bool skipEmpty)
{
    UpdateBracket bracket(*this);
    Clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // CR, LF and CR LF each end a line, so "a\r\nb\rc" gives a, b and c. An empty line between
        // two breaks is kept unless skipEmpty is set.
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        const QString line = text.mid(start, i - start);
        if (!line.isEmpty() || !skipEmpty)
            Add(line);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a final line; a trailing break adds no empty line.
    if (start < n)
        Add(text.mid(start));
}

int TStringsW::CompareStrings(const QString &s1, const QString &s2) const
{
    return WideCompareText(s1, s2);
}

int TStringsW::AddObject(const QString &s, void *object)
{
    const int index = GetCount();
    InsertObject(index, s, object);
    return index;
}

void TStringsW::AddStrings(const TStringsW &strings)
{
    UpdateBracket bracket(*this);
    for (int i = 0; i < strings.GetCount(); ++i)
        AddObject(strings.Get(i), strings.GetObject(i));
}

void TStringsW::Exchange(int index1, int index2)
{
    UpdateBracket bracket(*this);
    const QString s = Get(index1);
    void *object = GetObject(index1);
    // Strings are swapped through Put, which keeps each index's object; the base PutObject does
    // nothing, so only lists overriding it swap objects too.
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s);
    PutObject(index2, object);
}

int TStringsW::IndexOf(const QString &s) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int TStringsW::IndexOfName(const QString &name) const
{
    const QChar separator = NameValueSeparator();
    for (int i = 0; i < GetCount(); ++i) {
        const QString s = Get(i);
        // Only the first separator splits an entry, so "a=b=c" has name a and value b=c.
        const qsizetype at = s.indexOf(separator);
        if (at >= 0 && CompareStrings(s.left(at), name) == 0)
            return i;
    }
    return -1;
}

int TStringsW::IndexOfValue(const QString &value) const
{
    const QChar separator = NameValueSeparator();
    for (int i = 0; i < GetCount(); ++i) {
        const QString s = Get(i);
        const qsizetype at = s.indexOf(separator);
        if (at >= 0 && CompareStrings(s.mid(at + 1), value) == 0)
            return i;
    }
    return -1;
}

int TStringsW::IndexOfObject(const void *object) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

void TStringsW::LoadFromFile(const QString &fileName)
{
    TFileStreamW stream(fileName, fmOpenRead | fmShareDenyWrite);
    char bom[3] = {};
    // A UTF-8 byte-order mark is skipped; anything else, a file shorter than three bytes included,
    // rewinds to the start.
    if (stream.Read(bom, 3) != 3 || QByteArray(bom, 3) != QByteArray("\xEF\xBB\xBF", 3))
        stream.Seek(0, 0);
    LoadFromStream(stream, false);
}

void TStringsW::LoadFromStream(TFileStreamW &stream, bool skipEmpty)
{
    QByteArray bytes;
    char buffer[65536];
    int64_t n = 0;
    // Reads in 64 KiB chunks until Read gives 0 at the end or -1 on an error; an error ends the
    // load with the bytes read so far.
    while ((n = stream.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(n));
    SetTextStr(QString::fromUtf8(bytes), skipEmpty);
}

void TStringsW::Move(int from, int to)
{
    if (from == to)
        return;
    UpdateBracket bracket(*this);
    const QString s = Get(from);
    void *object = GetObject(from);
    // After Delete, to indexes the shortened list, so moving 0 to 2 in a, b, c gives b, c, a.
    Delete(from);
    InsertObject(to, s, object);
}

void TStringsW::SaveToStream(TFileStreamW &stream) const
{
    const QByteArray bytes = GetTextStr().toUtf8();
    // A short write throws, and the stream keeps whatever bytes did get written.
    if (stream.Write(bytes.constData(), bytes.size()) != bytes.size())
        throw EStringListError(QStringLiteral("Stream write error"));
}

std::unique_ptr<TStringListW> TStringsW::CreateNameList() const
{
    auto names = std::make_unique<TStringListW>();
    for (int i = 0; i < GetCount(); ++i)
        names->Add(ExtractName(Get(i)));
    return names;
}

QString TStringsW::ExtractName(const QString &s) const
{
    const qsizetype at = s.indexOf(NameValueSeparator());
    return at >= 0 ? s.left(at) : QString();
}

QString TStringsW::GetValue(const QString &name) const
{
    const int index = IndexOfName(name);
    // The value starts just past the name and one separator character.
    return index < 0 ? QString() : Get(index).mid(ExtractName(Get(index)).size() + 1);
}

std::u16string TStringsW::GetText() const
{
    const QString text = GetTextStr();
    // std::u16string supplies its own terminating NUL after the copied units.
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

void TStringsW::SetText(const char16_t *text, bool skipEmpty)
{
    // A null pointer clears the list, like empty text.
    SetTextStr(text ? QString::fromUtf16(text) : QString(), skipEmpty);
}

void TStringsW::BeginUpdate()
{
    // Only the outermost BeginUpdate reaches SetUpdateState, and only the matching outermost
    // EndUpdate ends it.
    if (updateCount_ == 0)
        SetUpdateState(true);
    ++updateCount_;
}

void TStringsW::EndUpdate()
{
    if (--updateCount_ == 0)
        SetUpdateState(false);
}

bool TStringsW::Equals(const TStringsW &other) const
{
    if (GetCount() != other.GetCount())
        return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

void TStringsW::SetDelimiter(QChar c)
{
    delimiter_ = c;
    // Marks the field as set; only the separator's flag changes what its getter returns, and
    // Assign copies all flags.
    defined_ |= kDelimiterDefined;
}

void TStringsW::SetQuoteChar(QChar c)
{
    quoteChar_ = c;
    defined_ |= kQuoteDefined;
}

void TStringsW::SetNameValueSeparator(QChar c)
{
    separator_ = c;
    defined_ |= kSeparatorDefined;
}

} // namespace vmk

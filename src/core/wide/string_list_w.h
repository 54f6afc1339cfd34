#pragma once

// Lists of UTF-16 strings with an object reference per entry (not owned), in the shape of the
// program's string-list classes: an abstract base with the text, name-value and file operations,
// and a concrete list that can keep itself sorted.

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vmk {

class TFileStreamW;

class EStringListError : public std::runtime_error {
public:
    explicit EStringListError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

struct TStringItemW {
    QString FString;
    void *FObject = nullptr;
};

// Item notifications: an entry was added or got a new object, or is about to go.
enum class TListNotification { Added = 0, Extracted = 1, Deleted = 2 };

class TStringListW;

class TStringsW {
public:
    TStringsW() = default;
    virtual ~TStringsW() = default;
    TStringsW(const TStringsW &) = delete;
    TStringsW &operator=(const TStringsW &) = delete;

    virtual void Assign(const TStringsW &source);
    virtual QString Get(int index) const = 0;
    virtual int GetCapacity() const { return GetCount(); }
    virtual int GetCount() const = 0;
    virtual void *GetObject(int index) const;
    virtual QString GetTextStr() const;
    virtual void Put(int index, const QString &s);
    virtual void PutObject(int index, void *object);
    virtual void SetCapacity(int) {}
    virtual void SetTextStr(const QString &text, bool skipEmpty = false);
    virtual int CompareStrings(const QString &s1, const QString &s2) const;
    virtual int Add(const QString &s, void *object = nullptr) { return AddObject(s, object); }
    virtual int AddObject(const QString &s, void *object);
    virtual void AddStrings(const TStringsW &strings);
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int index1, int index2);
    virtual int IndexOf(const QString &s) const;
    virtual int IndexOfName(const QString &name) const;
    virtual int IndexOfValue(const QString &value) const;
    virtual int IndexOfObject(const void *object) const;
    virtual void Insert(int index, const QString &s, void *object = nullptr) { InsertObject(index, s, object); }
    virtual void InsertObject(int index, const QString &s, void *object) = 0;
    virtual void LoadFromFile(const QString &fileName);
    virtual void LoadFromStream(TFileStreamW &stream, bool skipEmpty = false);
    virtual void Move(int from, int to);
    virtual void SaveToStream(TFileStreamW &stream) const;
    // The caller owns the list.
    virtual std::unique_ptr<TStringListW> CreateNameList() const;

    // The part of s before the first name-value separator; empty when it has none.
    QString ExtractName(const QString &s) const;
    QString GetName(int index) const { return ExtractName(Get(index)); }
    // The part after the first separator of the entry named name; empty when none.
    QString GetValue(const QString &name) const;
    int Count() const { return GetCount(); }
    QString Text() const { return GetTextStr(); }
    // The text as NUL-terminated UTF-16 owned by the caller's copy.
    std::u16string GetText() const;
    void SetText(const char16_t *text, bool skipEmpty = false);

    void BeginUpdate();
    void EndUpdate();
    // Same count and every string equal code unit by code unit.
    bool Equals(const TStringsW &other) const;

    QChar Delimiter() const { return delimiter_; }
    QChar QuoteChar() const { return quoteChar_; }
    QChar NameValueSeparator() const { return (defined_ & kSeparatorDefined) ? separator_ : QLatin1Char('='); }
    void SetDelimiter(QChar c);
    void SetQuoteChar(QChar c);
    void SetNameValueSeparator(QChar c);
    QString LineBreak = QStringLiteral("\r\n");

protected:
    virtual void SetUpdateState(bool) {}
    virtual void ItemNotify(int, TListNotification) {}
    [[noreturn]] static void Error(const char *message, int index);
    int UpdateCount() const { return updateCount_; }

private:
    static constexpr int kDelimiterDefined = 1, kQuoteDefined = 2, kSeparatorDefined = 4;
    int defined_ = 0;
    QChar delimiter_ = QLatin1Char(',');
    QChar quoteChar_ = QLatin1Char('"');
    QChar separator_ = QLatin1Char('=');
    int updateCount_ = 0;
};

enum class TDuplicates : uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 3 };

class TStringListW : public TStringsW {
public:
    using TStringListSortCompareW = std::function<int(TStringListW &list, int index1, int index2)>;

    TStringListW() = default;
    ~TStringListW() override;

    QString Get(int index) const override;
    int GetCapacity() const override { return capacity_; }
    int GetCount() const override { return int(items_.size()); }
    void *GetObject(int index) const override;
    void Put(int index, const QString &s) override;
    void PutObject(int index, void *object) override;
    void SetCapacity(int capacity) override;
    int CompareStrings(const QString &s1, const QString &s2) const override;
    int AddObject(const QString &s, void *object) override;
    void Clear() override;
    void Delete(int index) override;
    void Exchange(int index1, int index2) override;
    int IndexOf(const QString &s) const override;
    void InsertObject(int index, const QString &s, void *object) override;

    // Binary search of a sorted list: true when found; index is the first equal entry or the
    // place where s belongs.
    virtual bool Find(const QString &s, int &index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompareW &compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates = TDuplicates::dupIgnore;
    bool CaseSensitive = false;
    std::function<void(TStringListW &)> OnChange;
    std::function<void(TStringListW &)> OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    virtual void Changed();
    virtual void Changing();
    virtual void InsertItem(int index, const QString &s, void *object);

private:
    void CheckIndex(int index) const;
    void QuickSort(int low, int high, const TStringListSortCompareW &compare);
    void ExchangeItems(int index1, int index2);

    std::vector<TStringItemW> items_;
    int capacity_ = 0;
    bool sorted_ = false;
};

} // namespace vmk

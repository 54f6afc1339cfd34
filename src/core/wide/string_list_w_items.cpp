/*
 * Keeps a list of wide strings, each paired with an untyped object pointer, that can stay ordered
 * by a case-sensitive or case-insensitive locale comparison. Every change is wrapped in Changing
 * and Changed, which fire OnChanging and OnChange only while UpdateCount is 0. ItemNotify reports
 * each entry that is added or deleted. While sorted_ is set, AddObject places strings at the
 * binary-searched position that Find gives, and Put and InsertObject are refused. Sort and
 * CustomSort reorder through QuickSort only while sorted_ is clear.
 */
#include "core/wide/string_list_w.h"

#include "core/wide/wide_strings.h"

#include <utility>

namespace vmk {

namespace {

constexpr char kIndexError[] = "List index out of bounds (%1)";
constexpr char kSortedError[] = "Operation not allowed on sorted list";
constexpr char kDuplicateError[] = "String list does not allow duplicates";

} // namespace

TStringListW::~TStringListW()
{
    // The handlers are dropped before the members are destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringListW::CheckIndex(int index) const
{
    // Valid indexes run from 0 to GetCount() - 1; anything else goes to Error with the index as
    // its argument.
    if (index < 0 || index >= GetCount())
        Error(kIndexError, index);
}

QString TStringListW::Get(int index) const
{
    CheckIndex(index);
    return items_[size_t(index)].FString;
}

void *TStringListW::GetObject(int index) const
{
    CheckIndex(index);
    return items_[size_t(index)].FObject;
}

void TStringListW::Put(int index, const QString &s)
{
    // A sorted list keeps its order by position, so replacing a string in place is refused.
    if (sorted_)
        Error(kSortedError, 0);
    CheckIndex(index);
    Changing();
    items_[size_t(index)].FString = s;
    Changed();
}

void TStringListW::PutObject(int index, void *object)
{
    CheckIndex(index);
    TStringItemW &item = items_[size_t(index)];
    // Setting the same pointer again fires no notifications.
    if (item.FObject == object)
        return;
    Changing();
    // The change is reported as the old object deleted and the new one added at the same index.
    ItemNotify(index, TListNotification::Deleted);
    item.FObject = object;
    ItemNotify(index, TListNotification::Added);
    Changed();
}

void TStringListW::SetCapacity(int capacity)
{
    // The capacity can't fall below the number of stored items.
    if (capacity < GetCount())
        Error(kIndexError, capacity);
    items_.reserve(size_t(capacity));
    capacity_ = capacity;
}

int TStringListW::CompareStrings(const QString &s1, const QString &s2) const
{
    return CaseSensitive ? WideCompareStrFlags(s1, s2, 0) : WideCompareText(s1, s2);
}

int TStringListW::AddObject(const QString &s, void *object)
{
    if (!sorted_) {
        const int index = GetCount();
        InsertItem(index, s, object);
        return index;
    }
    int index = 0;
    // Find leaves index where s belongs, so the insert below keeps the order; with dupAccept a
    // duplicate is inserted at that position too.
    if (Find(s, index)) {
        if (Duplicates == TDuplicates::dupIgnore)
            return index;
        if (Duplicates == TDuplicates::dupError)
            Error(kDuplicateError, 0);
    }
    InsertItem(index, s, object);
    return index;
}

void TStringListW::Clear()
{
    if (items_.empty())
        return;
    Changing();
    // Each item is reported deleted before the storage is emptied.
    for (int i = 0; i < GetCount(); ++i)
        ItemNotify(i, TListNotification::Deleted);
    items_.clear();
    // After the clear there are 0 items, so a capacity of 0 passes the check in SetCapacity.
    SetCapacity(0);
    Changed();
}

void TStringListW::Delete(int index)
{
    CheckIndex(index);
    Changing();
    ItemNotify(index, TListNotification::Deleted);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringListW::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    ExchangeItems(index1, index2);
    Changed();
}

void TStringListW::ExchangeItems(int index1, int index2)
{
    // Swaps without bounds checks or notifications; Exchange and QuickSort do the checking and
    // bracketing.
    std::swap(items_[size_t(index1)], items_[size_t(index2)]);
}

int TStringListW::IndexOf(const QString &s) const
{
    // An unsorted list uses the base class search; a sorted one uses the binary search.
    if (!sorted_)
        return TStringsW::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

void TStringListW::InsertObject(int index, const QString &s, void *object)
{
    if (sorted_)
        Error(kSortedError, 0);
    // Unlike CheckIndex, an index equal to GetCount() is allowed and appends.
    if (index < 0 || index > GetCount())
        Error(kIndexError, index);
    InsertItem(index, s, object);
}

void TStringListW::InsertItem(int index, const QString &s, void *object)
{
    Changing();
    // Grows by 4 up to a capacity of 8, by 16 up to 64 and by a quarter above that: 0 becomes 4, 8
    // becomes 12, 12 becomes 28, 80 becomes 100.
    if (GetCount() == capacity_) {
        const int grow = capacity_ > 64 ? capacity_ / 4 : (capacity_ > 8 ? 16 : 4);
        SetCapacity(capacity_ + grow);
    }
    items_.insert(items_.begin() + index, TStringItemW{s, object});
    ItemNotify(index, TListNotification::Added);
    Changed();
}

bool TStringListW::Find(const QString &s, int &index) const
{
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    // At the end low is where s is or would be inserted. Example: in a, b, c, looking for b gives
    // mid 1 and a match, so high becomes 0; without dupAccept low is set to 1, the loop ends and
    // index is 1.
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int c = CompareStrings(items_[size_t(mid)].FString, s);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (c == 0) {
                found = true;
                // With dupAccept the search keeps narrowing to the left, so index ends at the
                // first of the equal entries; otherwise it stops at the match it found.
                if (Duplicates != TDuplicates::dupAccept)
                    low = mid;
            }
        }
    }
    index = low;
    return found;
}

void TStringListW::Sort()
{
    CustomSort([](TStringListW &list, int a, int b) {
        return list.CompareStrings(list.items_[size_t(a)].FString, list.items_[size_t(b)].FString);
    });
}

void TStringListW::CustomSort(const TStringListSortCompareW &compare)
{
    // An already sorted list and lists with fewer than two items are left as they are.
    if (sorted_ || GetCount() < 2)
        return;
    Changing();
    QuickSort(0, GetCount() - 1, compare);
    Changed();
}

void TStringListW::QuickSort(int low, int high, const TStringListSortCompareW &compare)
{
    // Recurses into the left part and loops on the right part, so each pass makes only one
    // recursive call.
    while (low < high) {
        int i = low;
        int j = high;
        int pivot = (low + high) / 2;
        while (i <= j) {
            // The pivot is compared by its index, not by a copied value, which is why the pivot
            // index has to follow the swaps below.
            while (compare(*this, i, pivot) < 0)
                ++i;
            while (compare(*this, j, pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    ExchangeItems(i, j);
                // The pivot entry moves with the swap; follow it.
                if (pivot == i)
                    pivot = j;
                else if (pivot == j)
                    pivot = i;
                ++i;
                --j;
            }
        }
        if (low < j)
            QuickSort(low, j, compare);
        low = i;
    }
}

void TStringListW::SetSorted(bool sorted)
{
    // Turning sorting on sorts first; sorted_ is set afterwards because CustomSort does nothing
    // while it is set.
    if (sorted == sorted_)
        return;
    if (sorted)
        Sort();
    sorted_ = sorted;
}

void TStringListW::SetUpdateState(bool updating)
{
    if (updating)
        Changing();
    else
        Changed();
}

void TStringListW::Changed()
{
    if (UpdateCount() == 0 && OnChange)
        OnChange(*this);
}

void TStringListW::Changing()
{
    if (UpdateCount() == 0 && OnChanging)
        OnChanging(*this);
}

} // namespace vmk

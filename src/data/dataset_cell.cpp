#include "data/dataset_cell.h"

#include <new>
#include <utility>

namespace vmk {

DatasetCell::DatasetCell(const QVariant &value)
{
    if (!value.isValid())
        return;
    const int type = value.metaType().id();
    if (!value.isNull() && type == QMetaType::LongLong) {
        integer_ = value.toLongLong();
        tag_ = Tag::Integer;
    } else if (!value.isNull() && type == QMetaType::Double) {
        float_ = value.toDouble();
        tag_ = Tag::Float;
    } else if (!value.isNull() && type == QMetaType::Bool) {
        boolean_ = value.toBool();
        tag_ = Tag::Boolean;
    } else if (!value.isNull() && type == QMetaType::QDateTime) {
        new (dateTime_) QDateTime(*static_cast<const QDateTime *>(value.constData()));
        tag_ = Tag::DateTime;
    } else {
        box_ = new Box;
        box_->value = value;
        tag_ = Tag::Boxed;
    }
}

DatasetCell DatasetCell::Integer(qlonglong value) noexcept
{
    DatasetCell cell;
    cell.integer_ = value;
    cell.tag_ = Tag::Integer;
    return cell;
}

DatasetCell DatasetCell::Float(double value) noexcept
{
    DatasetCell cell;
    cell.float_ = value;
    cell.tag_ = Tag::Float;
    return cell;
}

DatasetCell DatasetCell::Boolean(bool value) noexcept
{
    DatasetCell cell;
    cell.boolean_ = value;
    cell.tag_ = Tag::Boolean;
    return cell;
}

DatasetCell::DatasetCell(const DatasetCell &other) noexcept
{
    CopyFrom(other);
}

DatasetCell::DatasetCell(DatasetCell &&other) noexcept
{
    CopyFrom(other);
    other.Release();
}

DatasetCell &DatasetCell::operator=(const DatasetCell &other) noexcept
{
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

DatasetCell &DatasetCell::operator=(DatasetCell &&other) noexcept
{
    if (this != &other) {
        Release();
        CopyFrom(other);
        other.Release();
    }
    return *this;
}

void DatasetCell::CopyFrom(const DatasetCell &other) noexcept
{
    tag_ = other.tag_;
    switch (tag_) {
    case Tag::Empty:
        break;
    case Tag::Integer:
        integer_ = other.integer_;
        break;
    case Tag::Float:
        float_ = other.float_;
        break;
    case Tag::Boolean:
        boolean_ = other.boolean_;
        break;
    case Tag::DateTime:
        new (dateTime_) QDateTime(other.DateTimeRef());
        break;
    case Tag::Boxed:
        box_ = other.box_;
        box_->ref.ref();
        break;
    }
}

void DatasetCell::Release() noexcept
{
    if (tag_ == Tag::DateTime)
        DateTimeRef().~QDateTime();
    else if (tag_ == Tag::Boxed && !box_->ref.deref())
        delete box_;
    tag_ = Tag::Empty;
}

QVariant DatasetCell::Value() const
{
    switch (tag_) {
    case Tag::Empty:
        break;
    case Tag::Integer:
        return QVariant(integer_);
    case Tag::Float:
        return QVariant(float_);
    case Tag::Boolean:
        return QVariant(boolean_);
    case Tag::DateTime:
        return QVariant(DateTimeRef());
    case Tag::Boxed:
        return box_->value;
    }
    return QVariant();
}

} // namespace vmk

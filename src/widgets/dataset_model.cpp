/*
 * Adapts a Dataset to QTableView. Model rows below rows_ are dataset rows, read through each
 * column's field, and the footerRows_ rows after them come from the footer callback. Headers carry
 * titles, sort markers, pictures and a mark on the current row. The dataset's DataChanged resets
 * the model and recounts rows, RowChanged repaints one row and CurrentRowChanged moves current_.
 * Title clicks become SetSort calls that cycle the column's marker. AttachDatasetView keeps the
 * view's current row and the dataset's cursor in step both ways, with a shared flag so that
 * neither echoes the other.
 */
#include "widgets/dataset_model.h"

#include "core/globals.h"
#include "data/reading_date_time_text.h"
#include "data/sqlite_db.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTableView>
#include <cmath>

namespace vmk {

namespace {

bool IsNullValue(const QVariant &v)
{
    // Null covers both an invalid variant and a valid one holding a null value, such as a database
    // NULL.
    return !v.isValid() || v.isNull();
}

// Formats a number by a printf form with one conversion (d, i, f, e or g), the text around it
// kept; the form is a program constant, but it is parsed, never passed to printf.
QString FormatNumber(const QString &format, double value)
{
    // Captures are: 1, the text before %; 2, the precision digits; 3, the conversion letter; 4,
    // the text after it. Flags and width are matched but ignored, so "%8.1f mm" gives precision 1,
    // 'f' and the suffix " mm".
    static const QRegularExpression re(QStringLiteral("^([^%]*)%[-+ 0#]*\\d*(?:\\.(\\d+))?([difeg])(.*)$"));
    const QRegularExpressionMatch m = re.match(format);
    // A form with no conversion, two conversions or another letter falls back to 15 significant
    // digits.
    if (!m.hasMatch())
        return QString::number(value, 'g', 15);
    // Without a precision the default is 6, as in printf.
    const int precision = m.captured(2).isEmpty() ? 6 : m.captured(2).toInt();
    const QChar conversion = m.captured(3).at(0);
    QString text;
    // Integer conversions round to the nearest whole number, halves away from zero, so 2.5 gives
    // "3".
    if (conversion == QLatin1Char('d') || conversion == QLatin1Char('i'))
        text = QString::number(std::llround(value));
    else
        text = QString::number(value, conversion.toLatin1(), precision);
    return m.captured(1) + text + m.captured(4);
}

} // namespace

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    if (dataset) {
        connect(dataset, &Dataset::DataChanged, this, &DatasetModel::OnDataChanged);
        connect(dataset, &Dataset::RowChanged, this, &DatasetModel::OnRowChanged);
        connect(dataset, &Dataset::CurrentRowChanged, this, &DatasetModel::OnCurrentRowChanged);
        // An inactive dataset shows no rows until a later DataChanged recounts them.
        rows_ = dataset->Active() ? dataset->RecordCount() : 0;
        current_ = dataset->CurrentRow();
    }
}

void DatasetModel::SetColumns(std::vector<DatasetColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    // Markers and picture indexes are reset with the columns, so both vectors always have one
    // entry per column.
    markers_.assign(columns_.size(), SortMarker::None);
    titleImages_.assign(columns_.size(), -1);
    endResetModel();
}

DatasetColumn &DatasetModel::Column(int column)
{
    // at() throws std::out_of_range for a column outside the list.
    return columns_.at(static_cast<size_t>(column));
}

const DatasetColumn &DatasetModel::Column(int column) const
{
    return columns_.at(static_cast<size_t>(column));
}

void DatasetModel::ColumnsChanged()
{
    if (columns_.empty())
        return;
    // Signals the change instead of resetting, so the view keeps its selection and scroll
    // position.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount() - 1));
}

void DatasetModel::SetFooter(int rowCount, FooterFunction function)
{
    beginResetModel();
    // A negative count becomes 0 footer rows.
    footerRows_ = std::max(0, rowCount);
    footer_ = std::move(function);
    endResetModel();
}

void DatasetModel::FootersChanged()
{
    if (footerRows_ > 0 && !columns_.empty())
        emit dataChanged(index(rows_, 0), index(rows_ + footerRows_ - 1, ColumnCount() - 1));
}

SortMarker DatasetModel::Marker(int column) const
{
    return column >= 0 && column < ColumnCount() ? markers_[static_cast<size_t>(column)] : SortMarker::None;
}

void DatasetModel::SetMarker(int column, SortMarker marker)
{
    if (column < 0 || column >= ColumnCount())
        return;
    markers_[static_cast<size_t>(column)] = marker;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DatasetModel::TitleImage(int column) const
{
    return column >= 0 && column < ColumnCount() ? titleImages_[static_cast<size_t>(column)] : -1;
}

void DatasetModel::SetTitleImage(int column, int image)
{
    if (column < 0 || column >= ColumnCount())
        return;
    titleImages_[static_cast<size_t>(column)] = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::SetTitleImageList(const QList<QPixmap> &images)
{
    titleImageList_ = images;
    if (ColumnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount() - 1);
}

QString DatasetModel::SortKey(int column) const
{
    // An empty key means the column does not sort; TitleClick and sort test for it.
    if (!dataset_ || !dataset_->Active() || column < 0 || column >= ColumnCount())
        return QString();
    const Field *field = dataset_->FindField(Column(column).fieldName);
    if (!field || field->DataType() == FieldType::Blob)
        return QString();
    QString key;
    // Only data and lookup fields get a key; other kinds leave it empty.
    if (field->Kind() == FieldKind::Data)
        key = field->FieldName();
    else if (field->Kind() == FieldKind::Lookup)
        key = field->KeyFields().trimmed();
    // A lookup keyed by several fields, written with ';', has no single sort column.
    if (key.contains(QLatin1Char(';')))
        return QString();
    return key;
}

bool DatasetModel::TitleClick(int column)
{
    const QString key = SortKey(column);
    if (key.isEmpty())
        return false;
    // Each click advances this column's marker one step; other columns keep theirs.
    switch (Marker(column)) {
    case SortMarker::None:
        dataset_->SetSort(key);
        SetMarker(column, SortMarker::Up);
        break;
    case SortMarker::Up:
        dataset_->SetSort(key + QStringLiteral(" DESC"));
        SetMarker(column, SortMarker::Down);
        break;
    case SortMarker::Down:
        // An empty sort returns the rows to the query's own order.
        dataset_->SetSort(QString());
        SetMarker(column, SortMarker::None);
        break;
    }
    return true;
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    // Unlike TitleClick, the requested direction is set directly rather than cycled.
    const QString key = SortKey(column);
    if (key.isEmpty())
        return;
    const bool descending = order == Qt::DescendingOrder;
    dataset_->SetSort(descending ? key + QStringLiteral(" DESC") : key);
    SetMarker(column, descending ? SortMarker::Down : SortMarker::Up);
}

QVariant DatasetModel::CellValue(int row, int column) const
{
    if (!dataset_ || !dataset_->Active() || column < 0 || column >= ColumnCount())
        return QVariant();
    // The field is found by name on each call, so a column whose field is missing shows a null
    // value.
    const Field *field = dataset_->FindField(Column(column).fieldName);
    return field ? dataset_->ValueAt(row, field->Index()) : QVariant();
}

QString DatasetModel::DisplayText(int row, int column) const
{
    if (column < 0 || column >= ColumnCount())
        return QString();
    const DatasetColumn &col = Column(column);
    const QVariant value = CellValue(row, column);
    // The formatter gets the raw value, null included, before any other rule applies.
    if (col.formatter)
        return col.formatter(value);
    if (IsNullValue(value))
        return QString();
    const Field *field = dataset_ ? dataset_->FindField(col.fieldName) : nullptr;
    const FieldType type = field ? field->DataType() : FieldType::Unknown;
    // This text is both the key matched against keyList and the fallback that is shown.
    const QString text = FieldValueText(type, value);
    // The pick list applies only when both lists have the same length; a value missing from
    // keyList shows as empty.
    if (!col.keyList.isEmpty() && col.keyList.size() == col.pickList.size()) {
        const qsizetype at = col.keyList.indexOf(text);
        return at >= 0 ? col.pickList.at(at) : QString();
    }
    if (!col.displayFormat.isEmpty()) {
        if (value.typeId() == QMetaType::QDateTime) {
            // For date-times the dataset's stored wall clock is tried first, then the QVariant
            // itself; if both fail, the cell is empty.
            std::optional<WallClock> at = field ? dataset_->WallClockAt(row, field->Index()) : std::nullopt;
            if (!at)
                at = ReadingDateTimeText::Of(value);
            return at ? ReadingDateTimeText(col.displayFormat, FormatSettings).DateTime(*at) : QString();
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Numbers held as strings are not reformatted and fall through to the field's text.
        if (ok && value.typeId() != QMetaType::QString)
            return FormatNumber(col.displayFormat, number);
    }
    return text;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_ + footerRows_;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant DatasetModel::FooterData(int footerRow, int column, int role) const
{
    // Footer rows answer IsFooterRole before the callback runs.
    if (role == IsFooterRole)
        return true;
    // Without a footer callback, a cell keeps FooterCell's defaults: empty, centred text.
    FooterCell cell;
    if (footer_)
        footer_(footerRow, column, cell);
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(cell.alignment);
    case Qt::ForegroundRole:
        return cell.foreground ? QVariant(*cell.foreground) : QVariant();
    case Qt::BackgroundRole:
        return cell.background ? QVariant(*cell.background) : QVariant();
    default:
        return QVariant();
    }
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= ColumnCount())
        return QVariant();
    const int row = index.row();
    // Rows past the data are mapped to footer rows: with 10 data rows, model row 11 is footer row
    // 1.
    if (row >= rows_)
        return row < rows_ + footerRows_ ? FooterData(row - rows_, index.column(), role) : QVariant();
    const DatasetColumn &col = Column(index.column());
    switch (role) {
    case IsFooterRole:
        return false;
    case Qt::DisplayRole:
        // Check-box columns show no text, only their check state.
        return col.checkBox ? QVariant() : QVariant(DisplayText(row, index.column()));
    case Qt::AccessibleTextRole:
        return accessibleText_ && !col.checkBox ? QVariant(accessibleText_(index, DisplayText(row, index.column())))
                                                : QVariant();
    case Qt::EditRole:
        return CellValue(row, index.column());
    case Qt::CheckStateRole:
        if (!col.checkBox)
            return QVariant();
        return CellValue(row, index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        // Each of the three roles calls the style callback again for the same cell.
        if (!cellStyle_)
            return QVariant();
        CellStyle style;
        cellStyle_(row, index.column(), style);
        if (role == Qt::ForegroundRole)
            return style.foreground ? QVariant(*style.foreground) : QVariant();
        if (role == Qt::BackgroundRole)
            return style.background ? QVariant(*style.background) : QVariant();
        return style.font ? QVariant(*style.font) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only data rows of a bound, existing field can be written.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= ColumnCount() || !dataset_)
        return false;
    const DatasetColumn &col = Column(index.column());
    if (col.readOnly || !dataset_->FindField(col.fieldName))
        return false;
    QVariant newValue;
    // A check-box column accepts only CheckStateRole, and any other column only EditRole.
    if (col.checkBox && role == Qt::CheckStateRole)
        newValue = value.toInt() == Qt::Checked;
    else if (!col.checkBox && role == Qt::EditRole)
        newValue = value;
    else
        return false;
    try {
        // SetRecNo is 1-based, so model row 0 is record 1; the cursor moves to the edited row
        // before Edit.
        dataset_->SetRecNo(index.row() + 1);
        dataset_->Edit();
        dataset_->FieldByName(col.fieldName).SetValue(newValue);
        dataset_->Post();
    } catch (const DatabaseError &e) {
        // An error from Cancel is ignored, so the original message is the one reported.
        try {
            dataset_->Cancel();
        } catch (const DatabaseError &) {
        }
        emit EditFailed(e.Message());
        return false;
    }
    return true;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Footer rows are enabled only: they cannot be selected or edited.
    if (index.row() >= rows_)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() < ColumnCount() && !Column(index.column()).readOnly)
        f |= Column(index.column()).checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == IsFooterRole)
            return section >= rows_;
        if (role == Qt::DisplayRole)
            return section == current_ && section < rows_ ? QStringLiteral("\u25B6") : QString();
        return QVariant();
    }
    if (section < 0 || section >= ColumnCount())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Column(section).title;
    case SortMarkerRole:
        return static_cast<int>(Marker(section));
    case TitleImageRole:
        return TitleImage(section);
    case Qt::DecorationRole: {
        const int image = TitleImage(section);
        // A picture index outside the image list shows no picture.
        return image >= 0 && image < titleImageList_.size() ? QVariant(titleImageList_.at(image)) : QVariant();
    }
    case Qt::ToolTipRole:
        return Column(section).titleHint.isEmpty() ? QVariant() : QVariant(Column(section).titleHint);
    case Qt::AccessibleTextRole:
        // A title that shows only a picture is named by what a click on it does.
        return Column(section).title.isEmpty() && !Column(section).titleHint.isEmpty()
                   ? QVariant(Column(section).titleHint)
                   : QVariant();
    default:
        return QVariant();
    }
}

void DatasetModel::OnDataChanged()
{
    beginResetModel();
    rows_ = dataset_ && dataset_->Active() ? dataset_->RecordCount() : 0;
    endResetModel();
    // The current row is applied again after the reset, which cleared the view's current index.
    OnCurrentRowChanged(dataset_ ? dataset_->CurrentRow() : -1);
}

void DatasetModel::OnRowChanged(int row)
{
    if (row >= 0 && row < rows_ && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
}

void DatasetModel::OnCurrentRowChanged(int row)
{
    const int old = current_;
    // A row past the data becomes -1 (none).
    current_ = row < rows_ ? row : -1;
    if (old != current_) {
        // Both the old and new rows are repainted; OnRowChanged skips -1 and any row that is out
        // of range.
        OnRowChanged(old);
        OnRowChanged(current_);
        // After a shrink the old row may lie past rows_, so its header is not signalled.
        if (old >= 0 && old < rows_)
            emit headerDataChanged(Qt::Vertical, old, old);
        if (current_ >= 0)
            emit headerDataChanged(Qt::Vertical, current_, current_);
    }
    // Emitted even when unchanged, so that the view selects the row again after a reset.
    emit CurrentRowChanged(current_);
}

bool SortGridByTitle(QTableView &grid, int column)
{
    // qobject_cast yields null for a grid over any other model.
    auto *model = qobject_cast<DatasetModel *>(grid.model());
    if (!model || !model->TitleClick(column))
        return false;
    const SortMarker marker = model->Marker(column);
    grid.horizontalHeader()->setSortIndicatorShown(marker != SortMarker::None);
    if (marker != SortMarker::None)
        grid.horizontalHeader()->setSortIndicator(column,
                                                  marker == SortMarker::Up ? Qt::AscendingOrder : Qt::DescendingOrder);
    return true;
}

void AttachDatasetView(QTableView &view, DatasetModel &model)
{
    view.setModel(&model);
    // The lambda captures view and model by reference, so both must outlive these connections; the
    // view, as context object, ends them when it is destroyed.
    auto hideColumns = [&view, &model] {
        for (int c = 0; c < model.ColumnCount(); ++c)
            view.setColumnHidden(c, model.Column(c).hidden);
    };
    hideColumns();
    // Applied again after SetColumns (a reset) and after ColumnsChanged (headerDataChanged), since
    // either may change which columns are hidden.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &view, hideColumns);
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, &view, hideColumns);
    QHeaderView *header = view.horizontalHeader();
    header->setSectionsClickable(true);
    // The QPointer makes the click and selection handlers do nothing once the model is gone.
    const QPointer<DatasetModel> guarded(&model);
    QObject::connect(header, &QHeaderView::sectionClicked, &view, [&view, guarded](int column) {
        if (!guarded || column < 0 || column >= guarded->ColumnCount() || !guarded->Column(column).titleButton)
            return;
        try {
            SortGridByTitle(view, column);
        } catch (const DatabaseError &e) {
            emit guarded->EditFailed(e.Message());
        }
    });
    // The shared flag stops the next two handlers from driving each other: selecting the cursor's
    // row would otherwise move the cursor again, and the other way round.
    auto following = std::make_shared<bool>(false);
    QObject::connect(&model, &DatasetModel::CurrentRowChanged, &view, [&view, &model, following](int row) {
        if (*following || row < 0)
            return;
        *following = true;
        // The view's current column is kept; when there is none (-1), column 0 is used.
        const int column = std::max(0, view.currentIndex().column());
        view.selectionModel()->setCurrentIndex(model.index(row, column),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        *following = false;
    });
    QObject::connect(view.selectionModel(), &QItemSelectionModel::currentRowChanged, &view,
                     [guarded, following](const QModelIndex &current) {
                         Dataset *dataset = guarded ? guarded->DataSet() : nullptr;
                         // Footer rows, at RecordCount or above, never move the cursor.
                         if (*following || !dataset || !current.isValid() || current.row() >= dataset->RecordCount())
                             return;
                         // The cursor is already on this row, so no SetRecNo is needed.
                         if (current.row() == dataset->CurrentRow())
                             return;
                         *following = true;
                         try {
                             dataset->SetRecNo(current.row() + 1);
                         } catch (const DatabaseError &e) {
                             emit guarded->EditFailed(e.Message());
                         }
                         *following = false;
                     });
}

} // namespace vmk

#pragma once

// A table model over a dataset for QTableView: one row per dataset row, the columns the owner
// defines (field, title, alignment, display format, check box, pick list), per-cell colours from
// a callback, optional footer rows under the data, title-click sorting through the dataset's
// sort, and a current row that follows the dataset's cursor. The model refreshes from the
// dataset's signals, so it stays still while the dataset's controls are disabled.

#include "data/dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QTableView;

namespace vmk {

struct DatasetColumn {
    QString fieldName{}; // empty: an unbound column that shows nothing
    QString title{};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Date-time values: the program's format letters ("yyyy-mm-dd", core/date_format.h), as a
    // stored reading's date and time are written everywhere; numbers: a printf form ("%.1f").
    // Empty: the field's own text (AsString).
    QString displayFormat{};
    bool checkBox = false;    // the value shown as a check box (CheckStateRole)
    bool readOnly = true;     // false: the cell edits the field (Edit, set, Post)
    bool hidden = false;      // kept in the model; the attached view hides it
    bool titleButton = false; // a title click sorts (see TitleClick)
    QString titleHint{};      // the title's tool tip, for a title that does something when clicked
    // When both are set: a value equal to keyList[i] (compared as text) shows pickList[i].
    QStringList keyList{};
    QStringList pickList{};
    // Overrides everything above for the shown text.
    std::function<QString(const QVariant &value)> formatter{};
};

struct CellStyle {
    std::optional<QColor> foreground{};
    std::optional<QColor> background{};
    std::optional<QFont> font{};
};

struct FooterCell {
    QString text{};
    std::optional<QColor> foreground{};
    std::optional<QColor> background{};
    Qt::Alignment alignment = Qt::AlignCenter;
};

enum class SortMarker { None, Up, Down };

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Extra roles: a row is a footer row (bool); a title's sort marker (int of SortMarker); a
    // title's picture index (int, -1 none).
    enum Role { IsFooterRole = Qt::UserRole + 1, SortMarkerRole, TitleImageRole };

    // dataset row, model column, style to fill
    using CellStyleFunction = std::function<void(int row, int column, CellStyle &style)>;
    using FooterFunction = std::function<void(int footerRow, int column, FooterCell &cell)>;

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *DataSet() const { return dataset_; }
    void SetColumns(std::vector<DatasetColumn> columns);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    DatasetColumn &Column(int column);
    const DatasetColumn &Column(int column) const;
    // Call after changing a column through Column(): refreshes titles and cells.
    void ColumnsChanged();
    void SetCellStyle(CellStyleFunction function) { cellStyle_ = std::move(function); }
    // Footer rows follow the data rows; they cannot be selected or edited.
    void SetFooter(int rowCount, FooterFunction function);
    int FooterRowCount() const { return footerRows_; }
    void FootersChanged();

    SortMarker Marker(int column) const;
    void SetMarker(int column, SortMarker marker);
    int TitleImage(int column) const;
    void SetTitleImage(int column, int image);
    // The pictures a title's picture index chooses from; an index outside the list shows none.
    void SetTitleImageList(const QList<QPixmap> &images);

    // The grid's title-click sort: a data field sorts by its name, a lookup field by its key
    // field, a calculated field or a several-field key does not sort. The column's marker goes
    // none -> up (ascending) -> down (descending) -> none (the query's order); other columns'
    // markers stay. False when the column does not sort.
    bool TitleClick(int column);

    // Text shown in a cell of a data row.
    QString DisplayText(int row, int column) const;
    // What a screen reader is given for a data cell: shown(index, the cell's text) when set, so
    // that it gets what the view shows of a long text rather than the whole of it.
    using ShownTextFunction = std::function<QString(const QModelIndex &index, const QString &text)>;
    void SetAccessibleText(ShownTextFunction shown) { accessibleText_ = std::move(shown); }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts through the dataset by the column's sort key; sets that column's marker.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The dataset's cursor moved (model row, -1 none); the attached view selects it.
    void CurrentRowChanged(int row);
    // A cell edit failed; the edit was cancelled.
    void EditFailed(const QString &message);

private:
    void OnDataChanged();
    void OnRowChanged(int row);
    void OnCurrentRowChanged(int row);
    QString SortKey(int column) const;
    QVariant CellValue(int row, int column) const;
    QVariant FooterData(int footerRow, int column, int role) const;

    QPointer<Dataset> dataset_;
    std::vector<DatasetColumn> columns_;
    std::vector<SortMarker> markers_;
    std::vector<int> titleImages_;
    QList<QPixmap> titleImageList_;
    CellStyleFunction cellStyle_;
    FooterFunction footer_;
    ShownTextFunction accessibleText_;
    int footerRows_ = 0;
    int rows_ = 0;
    int current_ = -1;
};

// Binds a view to a model: hides the hidden columns, sends title clicks of title-button columns
// to TitleClick, selects the dataset's current row, and moves the dataset's cursor when the user
// selects another data row.
void AttachDatasetView(QTableView &view, DatasetModel &model);

// The title-click sort of a grid over a DatasetModel (see DatasetModel::TitleClick), with the
// header's sort indicator following the column's marker. False when the column does not sort.
// Errors of the dataset reach the caller (DatabaseError).
bool SortGridByTitle(QTableView &grid, int column);

} // namespace vmk

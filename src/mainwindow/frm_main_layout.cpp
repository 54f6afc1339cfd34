#include "mainwindow/frm_main.h"
#include "mainwindow/report_page_data_list_delegate.h"
#include "widgets/control_align.h"
#include "widgets/dataset_model.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"
#include "widgets/status_bar.h"
#include "widgets/tab_control.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vmk {

namespace {

// Widens each column that shows a choice of a list (a slot, a status) to its longest choice,
// taking the room from the widest column, so that no choice is cut at any size of the window.
void FitChoiceColumns(QTableView &grid)
{
    const auto *model = qobject_cast<const DatasetModel *>(grid.model());
    if (!model)
        return;
    int widest = -1;
    for (int c = 0; c < model->ColumnCount(); ++c)
        if (!grid.isColumnHidden(c) && (widest < 0 || grid.columnWidth(c) > grid.columnWidth(widest)))
            widest = c;
    // The style cuts a text whose width, to the fraction of a pixel, passes its room.
    const QFontMetricsF metrics(grid.font());
    // The style keeps a margin on each side of a cell's text; the grid line takes a pixel.
    const int margins = 2 * DataListDelegate::CellTextMargin(grid) + (grid.showGrid() ? 1 : 0);
    for (int c = 0; c < model->ColumnCount(); ++c) {
        if (c == widest || grid.isColumnHidden(c))
            continue;
        int needed = 0;
        for (const QString &choice : model->Column(c).pickList)
            needed = std::max(needed, int(std::ceil(metrics.horizontalAdvance(choice))) + margins);
        const int missing = needed - grid.columnWidth(c);
        if (missing <= 0)
            continue;
        grid.setColumnWidth(c, needed);
        grid.setColumnWidth(widest, grid.columnWidth(widest) - missing);
    }
}

} // namespace

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFrmMain::FormResize()
{
    LayoutControls();
    LayoutHomePage();
    LayoutPatientButtons();
    // The report views cost database queries: they are rebuilt once the size has come to rest.
    resizeRefresh_->start();
}

void TFrmMain::LayoutControls()
{
    Label::AdjustAll(this);
    RealignTree(MainPage);
    PgDataList->SetTabWidth(ReportTabWidth(PgDataList->width()));
    // The new tab width can change the number of tab rows and with it the size of every report.
    RealignTree(PgDataList);
    const std::array<int, 3> panels = StatusPanelWidths(frameGeometry().width());
    StatBar->SetPanelWidth(0, panels[0]);
    StatBar->SetPanelWidth(1, panels[1]);
    for (QWidget *container : std::initializer_list<QWidget *>{Page2, Page3, Page4, ts1, PanelHead, pnlDateTimeSel,
                                                               GPTimeSlot, pnlSearchCom, GPProgBar})
        LayoutByHelpKeyword(container);
    CentreJobButtons();
    SizeGridColumns();
}

void TFrmMain::LayoutByHelpKeyword(QWidget *container)
{
    vmk::LayoutByHelpKeyword(container);
    // Controls docked inside the container follow its children's new sizes.
    RealignTree(container);
    PlaceProviderName();
}

void TFrmMain::PlaceProviderName()
{
    edtProviderName->resize(lblSelPatient->x() - edtProviderName->x() - 10, edtProviderName->height());
    edtProviderName->move(lblProviderName->x() + lblProviderName->width() + 20, lblProviderName->y());
}

void TFrmMain::SizeGridColumns()
{
    const int g = GridDataList->width();
    if (const QAbstractItemModel *model = GridDataList->model()) {
        const int columns = std::min<int>(model->columnCount(), int(GridDataListTags.size()));
        for (int c = 0; c < columns; ++c)
            if (GridDataListTags[c] > 0)
                GridDataList->setColumnWidth(c, DataListColumnWidth(g, GridDataListTags[c]));
    }
    FitChoiceColumns(*GridDataList);
}

void TFrmMain::LayoutHomePage()
{
    for (Label *label : {lblOrmetTitle, lblMainIcon1, lblMainIcon2, lblMainIcon3})
        label->adjustSize();
    const int w = MainPage->width();
    const int h = MainPage->height();
    ImgLogo->move((w - ImgLogo->width()) / 2, h / 7);
    lblOrmetTitle->move((w - lblOrmetTitle->width()) / 2, ImgLogo->y() + ImgLogo->height() + 20);
    // The picture buttons stand in a row centred under the title, which moves down on a taller
    // page: never higher than their first place, and never over the title.
    constexpr int kButtonTop = 300;
    constexpr int kButtonGap = 40;
    const int row = MBtnPatient->width() + MBtnMeter->width() + MBtnReport->width() + 2 * kButtonGap;
    const int top = std::max(kButtonTop, lblOrmetTitle->y() + lblOrmetTitle->height() + kButtonGap);
    int left = (w - row) / 2;
    for (Panel *button : {MBtnPatient, MBtnMeter, MBtnReport}) {
        button->move(left, top);
        left += button->width() + kButtonGap;
    }
    const int labelTop = MBtnPatient->y() + MBtnPatient->height() + 10;
    const std::pair<Label *, Panel *> pairs[] = {
        {lblMainIcon1, MBtnPatient}, {lblMainIcon2, MBtnMeter}, {lblMainIcon3, MBtnReport}};
    for (const auto &[label, button] : pairs)
        label->move(button->x() + button->width() / 2 - label->width() / 2, labelTop);
    FitMeterNotes(*this);
}

void TFrmMain::LayoutPatientButtons()
{
    const int unit = PatientButtonUnit(frameGeometry().width());
    const int top = GPPatientInfo->y() + GPPatientInfo->height() + 25;
    ButtonFrame *previous = btnDeletePatientOuter;
    previous->move(8, top);
    previous->SetButtonWidth(unit);
    for (ButtonFrame *frame :
         {btnAddPatientOuter, btnSavePatientOuter, btnCancelPatientOuter, btnChangeProviderPasswdOuter}) {
        frame->move(previous->x() + previous->Button()->width() + 5, top);
        frame->SetButtonWidth(frame == btnChangeProviderPasswdOuter ? 2 * unit : unit);
        previous = frame;
    }
}

int TFrmMain::MaxLabelWidth(const QStringList &names) const
{
    int widest = 0;
    for (const QString &name : names)
        if (const auto *label = findChild<QLabel *>(name))
            widest = std::max(widest, label->width());
    return widest;
}

void TFrmMain::AlignTargetEdits()
{
    for (Label *label : {lblHigh, lblLow, lblHypo, lblRange})
        label->adjustSize();
    const int a = MaxLabelWidth({QStringLiteral("lblHigh"), QStringLiteral("lblLow"), QStringLiteral("lblHypo")});
    lblUnit->move(lblRange->x() + lblRange->width() + 20, lblUnit->y());
    edtRangeHigh->move(lblHigh->x() + a + 20, edtRangeHigh->y());
    if (edtRangeHigh->x() + a > GPTargentRange->width()) {
        const int width = GPTargentRange->width() - edtRangeHigh->x() - 5;
        for (QLineEdit *edit : {edtRangeHigh, edtRangeLow, edtRangeHypo})
            edit->resize(width, edit->height());
    }
    edtRangeLow->move(edtRangeHigh->x(), edtRangeLow->y());
    edtRangeHypo->move(edtRangeHigh->x(), edtRangeHypo->y());
}

} // namespace vmk

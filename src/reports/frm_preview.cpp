/*
 * Shows a laid-out report one page at a time in a stay-on-top window of its own. It has a toolbar
 * for printing, page setup, paging and zoom; a scroll area holding a label that shows the current
 * page as a pixmap; and a status panel. Each page turn, zoom change or fit-to-window resize paints
 * only the current page, at the zoom's pixels per millimetre. Wheel turns over the page scroll it
 * and pass to the next or prior page at its ends. Closing drops the window's share of the report,
 * and the window then deletes itself.
 */
#include "reports/frm_preview.h"

#include "core/debug_log.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "reports/print_services.h"
#include "reports/report_painter.h"
#include "reports/report_printing.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>

namespace vmk {

namespace {

// The last item must stay last: CboZoomChange treats the last index as fit to window and reads a
// percentage from every other item by dropping its final character.
const char *const kZoomItems[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Fit to Window"};
// Index 2 selects the 100% item.
constexpr int kZoomStartIndex = 2;

QIcon ThemeIcon(const char *name, QStyle::StandardPixmap fallback, const QStyle *style)
{
    // Uses the desktop theme's icon where there is one, else the style's standard picture.
    return QIcon::fromTheme(QLatin1String(name), style->standardIcon(fallback));
}

// A printer with a sheet going in at the top and the printed sheet coming out in front, for
// desktops whose icon theme has no print picture (the style's pictures have none).
QPixmap PrinterPixmap(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit grid and scaled, so the same shapes fill every side from 16 to 48 pixels.
    p.scale(side / 24.0, side / 24.0);
    const QColor outline(60, 60, 60);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    // The incoming sheet is drawn before the body, so the body covers its lower edge.
    p.drawRect(QRectF(6.5, 2.5, 11, 7));
    p.setBrush(QColor(150, 150, 155));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
    p.setBrush(QColor(90, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(17, 10.5, 2.5, 2.5));
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::white);
    // The printed sheet is drawn after the body, in front of it, with two lines of print.
    p.drawRect(QRectF(6.5, 14.5, 11, 7));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (const double y : {17.0, 19.0})
        p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
    return pixmap;
}

QIcon PrintIcon()
{
    QIcon drawn;
    for (const int side : {16, 24, 32, 48})
        drawn.addPixmap(PrinterPixmap(side));
    // The theme's print icon is used when present; otherwise the drawn one, in four sizes.
    return QIcon::fromTheme(QStringLiteral("document-print"), drawn);
}

// The preview is a window of its own to assistive technology, as a main window is.
QAccessibleInterface *PreviewAccessible(const QString &className, QObject *object)
{
    // Only the preview's own class is answered; for any other class null is returned, leaving it
    // to other factories.
    if (className == QLatin1String(TFrmPreview::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TFrmPreview::TFrmPreview(std::shared_ptr<const ReportDocument> report, QPrinter *printer, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), FReport(std::move(report)), printer_(printer)
{
    // The factory is installed once per process, however many previews are opened.
    static std::once_flag accessibleFactory;
    std::call_once(accessibleFactory, [] { QAccessible::installFactory(PreviewAccessible); });
    setObjectName(QStringLiteral("FrmPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetLangStr("Preview"));
    setMinimumSize(700, 500);
    BuildToolBar();

    QRPreview = new QScrollArea(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->setAccessibleName(GetLangStr("Preview"));
    QRPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QRPreview->setBackgroundRole(QPalette::Dark);
    // Each wheel step in FormMouseWheel moves by this single step of 40 pixels.
    QRPreview->verticalScrollBar()->setSingleStep(40);
    // Wheel events over the page reach eventFilter first.
    QRPreview->viewport()->installEventFilter(this);
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("PreviewPage"));
    pageView_->setAccessibleName(GetLangStr("Page"));
    QRPreview->setWidget(pageView_);

    PnlStatus = new QWidget(this);
    PnlStatus->setObjectName(QStringLiteral("PnlStatus"));
    auto *statusLayout = new QHBoxLayout(PnlStatus);
    ProgBar = new QProgressBar(PnlStatus);
    ProgBar->setObjectName(QStringLiteral("ProgBar"));
    ProgBar->hide();
    PanelInfo = new QLabel(PnlStatus);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    statusLayout->addWidget(ProgBar);
    statusLayout->addWidget(PanelInfo);
    PnlStatus->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MainTool);
    layout->addWidget(QRPreview, 1);
    layout->addWidget(PnlStatus);

    // Reporting each page in turn leaves FLastPage at the page count.
    const int pages = FReport ? FReport->PageCount() : 0;
    for (int page = 1; page <= pages; ++page)
        QRPreviewPageAvailable(page);
    // Shows currentPage_; RenderPage clears the view when there is no such page.
    RenderPage();
}

TFrmPreview::~TFrmPreview() = default;

QToolButton *TFrmPreview::AddButton(const char *name, const char *caption, const QIcon &icon,
                                    void (TFrmPreview::*handler)())
{
    auto *button = new QToolButton(MainTool);
    button->setObjectName(QLatin1String(name));
    const QString text = GetLangStr(caption);
    button->setText(text);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setMinimumSize(35, 30);
    MainTool->addWidget(button);
    // The handler takes no arguments, so the clicked flag is dropped.
    connect(button, &QToolButton::clicked, this, handler);
    return button;
}

void TFrmPreview::BuildToolBar()
{
    MainTool = new QToolBar(this);
    MainTool->setObjectName(QStringLiteral("MainTool"));
    MainTool->setIconSize(QSize(24, 24));
    const QStyle *s = style();
    btnPrint = AddButton("btnPrint", "Print", PrintIcon(), &TFrmPreview::btnPrintClick);
    btnSetup =
        AddButton("btnSetup", "Page Setup", ThemeIcon("document-page-setup", QStyle::SP_FileDialogDetailedView, s),
                  &TFrmPreview::btnSetupClick);
    btnFirst = AddButton("btnFirst", "First Page", ThemeIcon("go-first", QStyle::SP_MediaSkipBackward, s),
                         &TFrmPreview::btnFirstClick);
    btnPrior = AddButton("btnPrior", "Prior Page", ThemeIcon("go-previous", QStyle::SP_ArrowLeft, s),
                         &TFrmPreview::btnPriorClick);
    btnNext =
        AddButton("btnNext", "Next Page", ThemeIcon("go-next", QStyle::SP_ArrowRight, s), &TFrmPreview::btnNextClick);
    btnLast = AddButton("btnLast", "Last Page", ThemeIcon("go-last", QStyle::SP_MediaSkipForward, s),
                        &TFrmPreview::btnLastClick);
    btnClose = AddButton("btnClose", "Close Window", ThemeIcon("window-close", QStyle::SP_DialogCloseButton, s),
                         &TFrmPreview::btnCloseClick);
    MainTool->addSeparator();
    lblPagehint = new QLabel(MainTool);
    lblPagehint->setObjectName(QStringLiteral("lblPagehint"));
    lblPagehint->setAlignment(Qt::AlignCenter);
    lblPagehint->setMinimumWidth(140);
    QFont bold = lblPagehint->font();
    bold.setBold(true);
    lblPagehint->setFont(bold);
    lblPagehint->setText(QStringLiteral("Page:1/1"));
    MainTool->addWidget(lblPagehint);
    MainTool->addSeparator();
    lblZoom = new QLabel(GetLangStr("Zoom") + QLatin1Char(' '), MainTool);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    MainTool->addWidget(lblZoom);
    CboZoom = new QComboBox(MainTool);
    CboZoom->setObjectName(QStringLiteral("CboZoom"));
    CboZoom->setAccessibleName(GetLangStr("Zoom"));
    lblZoom->setBuddy(CboZoom);
    for (const char *item : kZoomItems)
        CboZoom->addItem(GetLangStr(item));
    // Set before the signal is connected, so the starting zoom triggers no render.
    CboZoom->setCurrentIndex(kZoomStartIndex);
    MainTool->addWidget(CboZoom);
    connect(CboZoom, &QComboBox::currentIndexChanged, this, &TFrmPreview::CboZoomChange);
}

void TFrmPreview::UpdatePageInfo()
{
    PanelInfo->setText(GetLangStr("Page") + QLatin1Char(' ') + QString::number(currentPage_) + QLatin1Char('/') +
                       QString::number(FLastPage));
    // The toolbar hint shows the same text as the status panel.
    lblPagehint->setText(PanelInfo->text());
}

void TFrmPreview::QRPreviewPageAvailable(int pageNumber)
{
    FLastPage = pageNumber;
    UpdatePageInfo();
}

void TFrmPreview::QRPreviewProgressUpdate(int progress)
{
    ProgBar->setValue(progress);
}

double TFrmPreview::PixelsPerMm() const
{
    // For example, at 96 dpi and 150% zoom: 96 / 25.4 × 1.5 ≈ 5.67 pixels per millimetre.
    return logicalDpiX() / 25.4 * zoom_ / 100.0;
}

void TFrmPreview::RenderPage()
{
    // Pages are 1-based; with no report, a dropped one, or a page out of range, the view is left
    // empty.
    if (!FReport || currentPage_ < 1 || currentPage_ > FReport->PageCount()) {
        pageView_->clear();
        return;
    }
    pageView_->setPixmap(QPixmap::fromImage(RenderPageImage(FReport->pages[currentPage_ - 1], PixelsPerMm())));
    // The label takes the pixmap's size, so the scroll area scrolls over the whole page.
    pageView_->adjustSize();
}

QImage TFrmPreview::PageImage() const
{
    return pageView_->pixmap().toImage();
}

void TFrmPreview::ShowPage(int page)
{
    currentPage_ = page;
    RenderPage();
    UpdatePageInfo();
}

void TFrmPreview::CboZoomChange(int index)
{
    // The last item means fit to window; fitToWindow_ lets resizeEvent repeat this branch.
    if (index == CboZoom->count() - 1) {
        fitToWindow_ = true;
        const QSize room = QRPreview->maximumViewportSize() - QSize(4, 4);
        // The smaller ratio makes the whole page fit. For example, a 600×800 room at 96 dpi on an
        // A4 page gives min(600/210, 800/297) ≈ 2.69 px/mm, a zoom of about 71%, and never below
        // 1%.
        const double perMm = std::min(room.width() / kPageWidthMm, room.height() / kPageHeightMm);
        zoom_ = std::max(1.0, perMm / (logicalDpiX() / 25.4) * 100.0);
    } else {
        fitToWindow_ = false;
        bool ok = false;
        const QString text = CboZoom->itemText(index);
        // Drops the trailing '%', so "75%" gives 75. An item that does not parse, or gives zero or
        // less, falls back to 100%, and anything above 400% is capped at 400.
        const int percent = text.left(text.size() - 1).toInt(&ok);
        zoom_ = ok && percent > 0 ? std::min(percent, 400) : 100;
    }
    RenderPage();
}

bool TFrmPreview::FormMouseWheel(int delta)
{
    QScrollBar *bar = QRPreview->verticalScrollBar();
    const int m = bar->maximum();
    // With nothing to scroll, the wheel event is left to the default handling.
    if (m <= 0)
        return false;
    // A positive delta, the wheel turned away from the user, scrolls up by one step.
    int p = delta > 0 ? bar->value() - bar->singleStep() : bar->value() + bar->singleStep();
    // Scrolling past the bottom turns to the next page and starts at its top; on the last page it
    // stays at the bottom.
    if (p > m) {
        p = m;
        if (currentPage_ < FLastPage) {
            btnNextClick();
            p = 0;
        }
    }
    // Scrolling above the top turns to the prior page, and p takes the bar's maximum read after
    // the turn; on page 1 it stays at the top.
    if (p < 0) {
        p = 0;
        if (currentPage_ >= 2) {
            btnPriorClick();
            p = bar->maximum();
        }
    }
    if (p != bar->value())
        bar->setValue(p);
    // The wheel event is consumed whenever the page can scroll.
    return true;
}

void TFrmPreview::btnPrintClick()
{
    // Without a report, or when the dialog is cancelled, nothing is printed and Printed is not
    // emitted.
    if (!FReport || !Printing().PrintDialog(*printer_, FReport->PageCount(), this))
        return;
    // The print job is named after the title, or "VorlenDMS" when there is none.
    printer_->setDocName(FTitle.isEmpty() ? QStringLiteral("VorlenDMS") : FTitle);
    const bool ok = PrintReportDocument(*FReport, *printer_);
    if (!ok) {
        WriteDebugLog(QStringLiteral("Print Error the printer could not be started"));
        ShowErrorMsg(QStringLiteral("The report could not be printed."));
    }
    // Printed carries the outcome, including after a failure that was shown to the user.
    emit Printed(ok);
}

void TFrmPreview::btnSetupClick()
{
    Printing().PageSetupDialog(*printer_, this);
}

void TFrmPreview::btnFirstClick()
{
    ShowPage(1);
}

void TFrmPreview::btnPriorClick()
{
    if (currentPage_ >= 2)
        ShowPage(currentPage_ - 1);
}

void TFrmPreview::btnNextClick()
{
    if (currentPage_ < FLastPage)
        ShowPage(currentPage_ + 1);
}

void TFrmPreview::btnLastClick()
{
    // With no pages counted it still asks for page 1, which RenderPage shows empty.
    ShowPage(std::max(FLastPage, 1));
}

void TFrmPreview::btnCloseClick()
{
    close();
}

void TFrmPreview::closeEvent(QCloseEvent *event)
{
    // Drops the window's share of the report at close; any later RenderPage then shows nothing.
    FReport.reset();
    QWidget::closeEvent(event);
}

void TFrmPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In fit-to-window mode each resize computes the zoom again.
    if (fitToWindow_)
        CboZoomChange(CboZoom->count() - 1);
}

bool TFrmPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QRPreview->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Turns with only a horizontal delta are passed on; a vertical turn is consumed when
        // FormMouseWheel scrolled.
        if (wheel->angleDelta().y() != 0 && FormMouseWheel(wheel->angleDelta().y()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vmk

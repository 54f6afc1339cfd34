#pragma once

// The preview of one printed report: pages, zoom, paging by buttons and by the mouse wheel at
// the ends of a page, print and page set-up. A new window is made for each preview; it deletes
// itself when closed.

#include "reports/report_document.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QProgressBar;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace vmk {

class TFrmPreview : public QWidget {
    Q_OBJECT

public:
    // printer keeps the report's print choices and must outlive the window.
    TFrmPreview(std::shared_ptr<const ReportDocument> report, QPrinter *printer, QWidget *parent = nullptr);
    ~TFrmPreview() override;

    QToolBar *MainTool = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnSetup = nullptr;
    QToolButton *btnFirst = nullptr;
    QToolButton *btnPrior = nullptr;
    QToolButton *btnNext = nullptr;
    QToolButton *btnLast = nullptr;
    QToolButton *btnClose = nullptr;
    QLabel *lblPagehint = nullptr;
    QLabel *lblZoom = nullptr;
    QComboBox *CboZoom = nullptr;
    QScrollArea *QRPreview = nullptr;
    QWidget *PnlStatus = nullptr;
    QProgressBar *ProgBar = nullptr;
    QLabel *PanelInfo = nullptr;

    int FLastPage = 0;
    QString FTitle;
    std::shared_ptr<const ReportDocument> FReport;

    int CurrentPage() const { return currentPage_; }
    // Percent of the page's real size on the screen.
    double Zoom() const { return zoom_; }
    // The page picture shown.
    QImage PageImage() const;

    void UpdatePageInfo();
    void QRPreviewPageAvailable(int pageNumber);
    void QRPreviewProgressUpdate(int progress);
    void CboZoomChange(int index);
    // One step of the wheel; true when the event was handled.
    bool FormMouseWheel(int delta);

    void btnPrintClick();
    void btnSetupClick();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnCloseClick();

signals:
    void Printed(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildToolBar();
    QToolButton *AddButton(const char *name, const char *caption, const QIcon &icon, void (TFrmPreview::*handler)());
    void ShowPage(int page);
    void RenderPage();
    double PixelsPerMm() const;

    QPrinter *printer_;
    QLabel *pageView_ = nullptr;
    int currentPage_ = 1;
    double zoom_ = 100;
    bool fitToWindow_ = false;
};

} // namespace vmk

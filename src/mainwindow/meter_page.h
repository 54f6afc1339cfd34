#pragma once

// Controls of the meter page (page 3): model choice, progress, quick message and the jobs.

class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;

namespace vmk {

class ButtonFrame;
class Image;
class Label;
class Panel;
class TabSheet;

struct MeterPageControls {
    TabSheet *Page4 = nullptr;
    Image *Background3 = nullptr;
    Panel *pnlSearchCom = nullptr;
    Label *lblDownHint1 = nullptr;
    Label *lblDownHint2 = nullptr;
    Label *lblDownHint3 = nullptr;
    QComboBox *cboChooseMeter = nullptr;
    QGroupBox *GPProgBar = nullptr;
    Label *lblSearchCom = nullptr;
    Label *lblDownMeter = nullptr;
    QProgressBar *ProgBarSearchCom = nullptr;
    QProgressBar *ProgBarDownload = nullptr;
    // The quick message: a panel whose caption is the label inside it.
    Panel *PnlQMessage = nullptr;
    Label *lblQMessage = nullptr;
    QPushButton *btnDownloadMeter = nullptr;
    QPushButton *btnClearMeter = nullptr;
    QPushButton *btnLoadDataFromFile = nullptr;
    ButtonFrame *btnLoadDataFromFileOuter = nullptr;
};

// Sizes the two notes to their wrapped text across the panel, keeps the clear note above the
// progress panel (moving it up under the second note when it needs the room) and, where even that
// is too little, hides it while the progress panel shows.
void FitMeterNotes(MeterPageControls &c);

} // namespace vmk

#pragma once

// Controls of the assignment page (page 5): the downloaded meters and their records.

class QGroupBox;
class QPushButton;
class QTableView;

namespace vmk {

class Image;
class Label;
class TabSheet;

struct AssignPageControls {
    TabSheet *ts1 = nullptr;
    Image *Background4 = nullptr;
    Label *lblAppendDataHint = nullptr;
    QGroupBox *GBAddRec2Meter = nullptr;
    QTableView *GridMeter = nullptr;
    QGroupBox *GPMeterRecords = nullptr;
    QTableView *GridRecords = nullptr;
    QPushButton *btnAppendRecToDB = nullptr;
    QPushButton *btnCancelRecData = nullptr;
};

} // namespace vmk

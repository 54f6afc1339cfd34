#pragma once

// Controls of the preferences page (page 1): language and display unit.

class QComboBox;
class QGroupBox;
class QPushButton;

namespace vmk {

class Image;
class Label;
class TabSheet;

struct PreferencesPageControls {
    TabSheet *Page2 = nullptr;
    Image *Background1 = nullptr;
    QGroupBox *grp1 = nullptr;
    Label *lblLanguage = nullptr;
    QComboBox *cboLanguage = nullptr;
    Label *lblUnits = nullptr;
    QComboBox *cboUnits = nullptr;
    Label *lblSerialPort = nullptr;
    QComboBox *cboSearchPorts = nullptr;
    QPushButton *btnSavePorts = nullptr;
    QPushButton *btnCancelPorts = nullptr;
};

} // namespace vmk

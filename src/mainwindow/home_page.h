#pragma once

// Controls of the home page (page 0): background, logo, title and the three picture buttons.

namespace vmk {

class Image;
class Label;
class Panel;
class TabSheet;

struct HomePageControls {
    TabSheet *Page1 = nullptr;
    Image *MainBkImage = nullptr;
    Image *ImgLogo = nullptr;
    Label *lblOrmetTitle = nullptr;
    Panel *MBtnPatient = nullptr;
    Panel *MBtnMeter = nullptr;
    Panel *MBtnReport = nullptr;
    Image *MBtnPatient_Img = nullptr;
    Image *MBtnMeter_Img = nullptr;
    Image *MBtnReport_Img = nullptr;
    Label *lblMainIcon1 = nullptr;
    Label *lblMainIcon2 = nullptr;
    Label *lblMainIcon3 = nullptr;
};

} // namespace vmk

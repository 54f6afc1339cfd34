#pragma once

// The splash window shown while the start-up creates the windows.

#include <QWidget>
#include <functional>

class QLabel;

namespace vmk {

inline constexpr char kProgramVersion[] = "1.14.105.4";

class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    // applyLanguage applies the configured language to every window (the data module's
    // ApplyLanguage); it runs during creation, as the form's creation handler does.
    explicit TFrmSplash(std::function<void()> applyLanguage = {}, QWidget *parent = nullptr);
    // The picture file the window shows.
    static QString PicturePath();

    QLabel *ImgLogo = nullptr;
    QLabel *txtTitle = nullptr;
    QLabel *txtVersion = nullptr;

private:
    void FormCreate(const std::function<void()> &applyLanguage);
};

} // namespace vmk

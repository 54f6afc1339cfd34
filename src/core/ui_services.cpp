#include "core/ui_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace vmk {

namespace {

class QtUiServices final : public UiServices {
public:
    MsgResult MessageBox(const QString &text, const QString &caption, MsgIcon icon,
                         MsgButtons buttons) override
    {
        QMessageBox box(IconOf(icon), caption, text, ButtonsOf(buttons),
                        QApplication::activeWindow());
        box.setDefaultButton(buttons == MsgButtons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
        if (buttons == MsgButtons::YesNoCancel)
            box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        default:
            return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        }
    }

    QDateTime Now() override { return QDateTime::currentDateTime(); }

    bool OpenUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }

private:
    static QMessageBox::Icon IconOf(MsgIcon icon)
    {
        switch (icon) {
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::None:
            break;
        }
        return QMessageBox::NoIcon;
    }

    static QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons)
    {
        switch (buttons) {
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::Ok:
            break;
        }
        return QMessageBox::Ok;
    }
};

std::unique_ptr<UiServices> &Current()
{
    static std::unique_ptr<UiServices> services = std::make_unique<QtUiServices>();
    return services;
}

} // namespace

UiServices &Ui() { return *Current(); }

std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services)
{
    std::unique_ptr<UiServices> previous = std::move(Current());
    Current() = services ? std::move(services) : std::make_unique<QtUiServices>();
    return previous;
}

} // namespace vmk

#include "users/frm_login.h"

#include "core/globals.h"
#include "core/message_boxes.h"
#include "data/data_module.h"
#include "data/schema.h"

namespace vmk {

TfrmLogin *frmLogin = nullptr;

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    if (!frmLogin)
        frmLogin = this;
}

TfrmLogin::~TfrmLogin()
{
    if (frmLogin == this)
        frmLogin = nullptr;
}

void TfrmLogin::AutoLoginGuest()
{
    CurrentOperator.ProviderName = QLatin1String(kGuestProviderName);
    CurrentOperator.DisplayName = QLatin1String(kGuestProviderName);
    Dataset *providers = DM ? &DM->qryProviderData : nullptr;
    if (providers && providers->Active() &&
        providers->Locate(QLatin1String(col::fFullName), CurrentOperator.ProviderName)) {
        CurrentOperator.ProviderID = providers->FieldByName(QLatin1String(col::fID)).AsInteger();
        QuitRequested = false;
    } else {
        ShowErrorMsg(QStringLiteral("Error occurs"));
    }
}

} // namespace vmk

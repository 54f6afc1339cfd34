/*
 * Builds the one-line comment dialog in code: a fixed 384×96 window with a label, an edit whose
 * typed text passes through FilterTypedText, and OK and Cancel buttons wired to accept and reject.
 * OK is the default button, so Enter in the edit accepts. The buttons get their translated
 * captions at construction, while the window caption and label text are left to the caller.
 */
#include "dialogs/ok_right_dlg.h"

#include "core/translation.h"
#include "widgets/typed_text_filter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vmk {

TOKRightDlg::TOKRightDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lbl1(new QLabel(this)),
      edtComments(new QLineEdit(this)),
      OKBtn(new QPushButton(this)),
      CancelBtn(new QPushButton(this))
{
    setObjectName(QStringLiteral("TOKRightDlg"));
    setModal(true);
    setFixedSize(384, 96);

    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(8, 8, 368, 16);
    edtComments->setObjectName(QStringLiteral("edtComments"));
    edtComments->setGeometry(8, 28, 368, 24);
    FilterTypedText(edtComments);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(220, 62, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(301, 62, 75, 25);

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TOKRightDlg::FormCreate()
{
    OKBtn->setText(GetLangStr("OK"));
    CancelBtn->setText(GetLangStr("Cancel"));
}

// Re-centred on the screen's available area at every showing, so any position a caller sets before
// exec() is replaced.
void TOKRightDlg::showEvent(QShowEvent *event)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

} // namespace vmk

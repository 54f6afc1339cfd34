/*
 * Builds a TOKRightDlg and checks its named child controls, size, modality and button captions,
 * then drives its accept and reject paths through exec.
 */
#include "core/ok_right_dlg.h"

#include "core/translation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(TOKRightDlg, HasItsNamedControlsAndTranslatedButtons)
{
    SetTranslator([](const QString &text) { return text == "Cancel" ? QString("Abbrechen") : QString(); });
    TOKRightDlg dlg;
    // The translator is removed right after construction, yet the Cancel caption stays translated,
    // so captions are fixed when the dialog is built.
    SetTranslator(nullptr);

    EXPECT_EQ(dlg.findChild<QLabel *>("lbl1"), dlg.lbl1);
    EXPECT_EQ(dlg.findChild<QLineEdit *>("edtComments"), dlg.edtComments);
    EXPECT_EQ(dlg.findChild<QPushButton *>("OKBtn"), dlg.OKBtn);
    EXPECT_EQ(dlg.findChild<QPushButton *>("CancelBtn"), dlg.CancelBtn);
    EXPECT_EQ(dlg.size(), QSize(384, 96));
    EXPECT_TRUE(dlg.isModal());
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    EXPECT_EQ(dlg.CancelBtn->text(), "Abbrechen");
}

TEST(TOKRightDlg, OkAcceptsWithTheTextAndCancelRejects)
{
    TOKRightDlg dlg;
    dlg.edtComments->setMaxLength(60);
    dlg.edtComments->setText(QString(70, 'x'));
    EXPECT_EQ(dlg.edtComments->text().size(), 60);

    // The zero-delay timer fires only once exec has started its event loop, so the click ends that
    // loop instead of happening before it.
    QTimer::singleShot(0, dlg.OKBtn, &QPushButton::click);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    QTimer::singleShot(0, dlg.CancelBtn, &QPushButton::click);
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

} // namespace
} // namespace vmk

/*
 * Checks TOKRightDlg. It must build with its named controls at 384 by 96 and be modal, with OK as
 * the default button, and its button texts are fixed when it is built. Under exec it must open
 * centred on the primary screen, keep the typed text when OK accepts, and return Rejected on
 * Cancel.
 */
#include "dialogs/ok_right_dlg.h"

#include "core/translation.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(TOKRightDlg, HasItsNamedControlsAndTranslatedButtons)
{
    // The translator is reset right after construction, yet Cancel still reads "Abbrechen", so the
    // texts are set while the dialog is built; OK keeps "OK" under an empty translation.
    SetTranslator([](const QString &text) { return text == "Cancel" ? QString("Abbrechen") : QString(); });
    TOKRightDlg dlg;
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

TEST(TOKRightDlg, OpensCentredOnTheScreenAndOkKeepsTheTextWhileCancelRejects)
{
    TOKRightDlg dlg;
    dlg.edtComments->setText("Meter replaced");
    QPoint centreWhenShown;
    // A zero timer fires only once exec's event loop runs, after the dialog is shown, so the
    // geometry is read while it is visible, and the click then ends exec.
    QTimer::singleShot(0, &dlg, [&] {
        centreWhenShown = dlg.geometry().center();
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.edtComments->text(), "Meter replaced");
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The window frame may shift the client area by a few pixels.
    EXPECT_LE((centreWhenShown - screen->availableGeometry().center()).manhattanLength(), 10);

    // With the button as context, the timer clicks Cancel from inside the second exec.
    QTimer::singleShot(0, dlg.CancelBtn, &QPushButton::click);
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

} // namespace
} // namespace vmk

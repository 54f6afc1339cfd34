#include "users/frm_login.h"

#include <QImage>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The login window's own style sheet names its class with the namespace, so the colour applies.
TEST(LoginWindowLook, TheFormTakesItsColour)
{
    TfrmLogin login;
    // The page control covers the form; without it the form's own background shows.
    login.pgControl->hide();
    login.ensurePolished();
    const QImage shot = login.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(226, 242, 252));
}

} // namespace
} // namespace vmk

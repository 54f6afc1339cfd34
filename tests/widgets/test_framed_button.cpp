/*
 * Checks that NewFramedButton gives the frame and button their names and text, places the frame at
 * the given rectangle, and insets the button by the border. A coloured look makes the button flat
 * and colours the frame. SetButtonWidth grows the frame by the same amount.
 */
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"

#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(FramedButton, OneBuilderForEveryLook)
{
    struct Case {
        FramedButtonLook look;
        // Given in frame coordinates and inset by the border on each side; for example, border 2
        // on a 100 x 30 frame gives (2, 2, 96, 26).
        QRect buttonPlace; // inside the frame
    } cases[] = {
        {{}, QRect(0, 0, 100, 30)},
        {kDialogButtonLook, QRect(0, 0, 100, 30)},
        {{true, 1}, QRect(1, 1, 98, 28)},
        {{true, 2}, QRect(2, 2, 96, 26)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "coloured " << c.look.coloured << ", border " << c.look.border);
        QWidget parent;
        QPushButton *button = nullptr;
        ButtonFrame *frame = NewFramedButton(&parent, "btnGo", "Go", QRect(20, 40, 100, 30), button, c.look);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(frame->objectName(), "btnGoOuter");
        EXPECT_EQ(button->objectName(), "btnGo");
        EXPECT_EQ(button->text(), "Go");
        EXPECT_EQ(frame->geometry(), QRect(20, 40, 100, 30));
        EXPECT_EQ(button->geometry(), c.buttonPlace);
        EXPECT_EQ(button->isFlat(), c.look.coloured);
        EXPECT_EQ(frame->styleSheet().contains("rgb(148, 206, 236)"), c.look.coloured);

        // A wider button widens the frame by the same amount, edges kept.
        frame->SetButtonWidth(c.buttonPlace.width() + 20);
        // Adding 20 to the button width adds 20 to the frame whatever the border; with border 2, a
        // 96 button becomes 116 and the frame becomes 120.
        EXPECT_EQ(frame->width(), 120);
        EXPECT_EQ(button->pos(), c.buttonPlace.topLeft());
    }
}

} // namespace
} // namespace vmk

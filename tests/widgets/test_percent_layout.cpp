/*
 * Checks the layout that places controls by percentages written in an eight-digit help keyword,
 * together with the fixed width formulas for the grid and window parts. The digits are read in
 * pairs as Left, Top, Width and Height. Each pair is a percent of the container's width or height,
 * rounded half to even into pixels. LayoutByHelpKeyword moves the children of a container that
 * carry such a keyword. A keyword that does not parse, or a parent that IsLayoutContainer rejects,
 * leaves the child where it was designed.
 */
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <numeric>

#include <gtest/gtest.h>

using namespace vmk;

// Halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -1.5 -> -2), while a value off the half
// rounds to the nearest integer (7.51 -> 8).
TEST(PercentLayout, RoundsHalvesToTheEvenNeighbour)
{
    const struct {
        double in;
        int out;
    } cases[] = {{0.5, 0},  {1.5, 2},      {2.5, 2}, {49.5, 50}, {50.5, 50}, {0.4999, 0},
                 {7.51, 8}, {119.04, 119}, {0.0, 0}, {-0.5, 0},  {-1.5, -2}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(PercentLayout, KeywordIsExactlyEightDigitsAfterTrimming)
{
    // The blanks are trimmed first, and the pairs 11, 07, 81 and 64 are read as plain numbers.
    const auto k = ParseLayoutKeyword(QStringLiteral(" 11078164 "));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->Left, 11);
    EXPECT_EQ(k->Top, 7);
    EXPECT_EQ(k->Width, 81);
    EXPECT_EQ(k->Height, 64);
    // Anything that is not exactly eight digits after trimming fails, including a blank inside the
    // keyword or a sign.
    for (const char *notAKeyword : {"02", "", "1107816", "110781640", "1107816a", "11 78164", "-1078164"})
        EXPECT_FALSE(ParseLayoutKeyword(QString::fromLatin1(notAKeyword))) << notAKeyword;
}

TEST(PercentLayout, PixelsAreRoundedProductsOfPercentAndSize)
{
    // 50 * 101 / 100 = 50.5 -> 50; 30 * 105 / 100 = 31.5 -> 32; 9 * 250 / 100 = 22.5 -> 22.
    const PixelRect r = KeywordToPixels(LayoutKeyword{50, 9, 30, 0}, 101, 250);
    EXPECT_EQ(r.Left, 50);
    EXPECT_EQ(r.Top, 22);
    EXPECT_EQ(r.Width, 30);
    EXPECT_EQ(r.Height, 0);
    const PixelRect s = KeywordToPixels(LayoutKeyword{30, 0, 0, 0}, 105, 0);
    EXPECT_EQ(s.Left, 32);
}

class KeywordEngine : public ::testing::Test {
protected:
    // A 400 by 300 container with a label and an edit at known design places, so a test can see
    // whether a control moved.
    KeywordEngine()
    {
        container.resize(400, 300);
        label = new Label(QStringLiteral("Caption"), &container);
        label->setGeometry(5, 5, 60, 14);
        edit = new QLineEdit(&container);
        edit->setGeometry(7, 8, 90, 21);
    }
    Panel container;
    Label *label;
    QLineEdit *edit;
};

TEST_F(KeywordEngine, PlacesControlsAndKeepsPropertiesWhoseValueIsZero)
{
    SetHelpKeyword(edit, QStringLiteral("11078164"));
    LayoutByHelpKeyword(&container);
    // In 400 by 300: left 11% = 44, top 7% = 21, width 81% = 324, height 64% = 192.
    EXPECT_EQ(edit->geometry(), QRect(44, 21, 324, 192));

    // "00007800": only a width of 78 percent.
    edit->setGeometry(7, 8, 90, 21);
    SetHelpKeyword(edit, QStringLiteral("00007800"));
    LayoutByHelpKeyword(&container);
    // The zero fields keep the design values left 7, top 8 and height 21; the width becomes 0.78 *
    // 400 = 312.
    EXPECT_EQ(edit->geometry(), QRect(7, 8, 312, 21));
}

TEST_F(KeywordEngine, ZeroKeywordCentresALabelAtTopZeroAndLeavesOtherControls)
{
    // A picture is no label, although Qt builds it on one.
    auto *picture = new Image(&container);
    picture->setGeometry(9, 10, 30, 20);
    for (QWidget *control : std::initializer_list<QWidget *>{label, edit, picture})
        SetHelpKeyword(control, QStringLiteral("00000000"));
    LayoutByHelpKeyword(&container);
    // The label is centred horizontally at (400 - 60) / 2 = 170 with top 0, while the edit and the
    // picture keep their places.
    EXPECT_EQ(label->geometry(), QRect((400 - 60) / 2, 0, 60, 14));
    EXPECT_EQ(edit->geometry(), QRect(7, 8, 90, 21));
    EXPECT_EQ(picture->geometry(), QRect(9, 10, 30, 20));
}

TEST_F(KeywordEngine, LabelWhoseLeftRoundsToZeroIsCentred)
{
    container.resize(40, 300);
    label->resize(25, 14);
    SetHelpKeyword(label, QStringLiteral("01100000")); // 1 * 40 / 100 = 0.4 -> 0
    LayoutByHelpKeyword(&container);
    // A left that rounds to 0 centres the label at (40 - 25) / 2 = 7; the top is 10% of 300 = 30.
    EXPECT_EQ(label->pos(), QPoint((40 - 25) / 2, 30));
}

TEST_F(KeywordEngine, OtherHelpKeywordsAndOtherContainersLayNothingOut)
{
    // "02" is not an eight-digit keyword, so the edit keeps its design place.
    SetHelpKeyword(edit, QStringLiteral("02"));
    SetHelpKeyword(label, QStringLiteral("46091800"));
    QWidget plain;
    plain.resize(400, 300);
    // The label gets a valid keyword, but its parent is now a plain QWidget, which is not a layout
    // container.
    label->setParent(&plain);
    LayoutByHelpKeyword(&container);
    LayoutByHelpKeyword(&plain);
    EXPECT_EQ(edit->geometry(), QRect(7, 8, 90, 21));
    EXPECT_EQ(label->geometry(), QRect(5, 5, 60, 14));
    // Puts the label back under the container before plain goes out of scope.
    label->setParent(&container);
}

TEST(PercentLayout, GroupBoxesAndTabSheetsAreContainersToo)
{
    QGroupBox box;
    TabSheet sheet;
    QWidget plain;
    QLabel labelIsAFrame;
    EXPECT_TRUE(IsLayoutContainer(&box));
    EXPECT_TRUE(IsLayoutContainer(&sheet));
    EXPECT_FALSE(IsLayoutContainer(&plain));
    // A QLabel is a frame, but that does not make it a container.
    EXPECT_FALSE(IsLayoutContainer(&labelIsAFrame));

    box.resize(200, 100);
    auto *button = new QPushButton(&box);
    SetHelpKeyword(button, QStringLiteral("04639231"));
    LayoutByHelpKeyword(&box);
    // In 200 by 100: left 4% = 8, top 63% = 63, width 92% = 184, height 31% = 31.
    EXPECT_EQ(button->geometry(), QRect(8, 63, 184, 31));
}

TEST(PercentLayout, GridAndWindowPartSizes)
{
    EXPECT_EQ(LogBookColumnWidth(992, 0), 143);
    for (int column = 1; column <= 8; ++column)
        EXPECT_EQ(LogBookColumnWidth(992, column), 118);
    EXPECT_EQ(DataListColumnWidth(992, 12), 119);
    // Fitted into a client width: the date column stays 25 wider, the total takes the rest.
    struct Fit {
        int client, slot, total;
    };
    // Each case gives the client width, the width of columns 1 to 7, and the width of column 8,
    // which takes the rest. For example, 1000 = (108 + 25) + 7 * 108 + 111.
    for (const Fit &fit : {Fit{745, 80, 80}, Fit{1000, 108, 111}, Fit{1858, 203, 209}, Fit{10, 0, 0}}) {
        const std::array<int, 9> widths = FittedLogBookColumnWidths(fit.client);
        EXPECT_EQ(widths[0], fit.slot + 25) << fit.client;
        for (int column = 1; column <= 7; ++column)
            EXPECT_EQ(widths[size_t(column)], fit.slot) << fit.client;
        EXPECT_EQ(widths[8], fit.total) << fit.client;
        // A client of 10 still gives column 0 its extra 25, so the widths can only add up to the
        // client from 25 + 9 upwards.
        if (fit.client >= 25 + 9) {
            EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), fit.client);
        }
    }
    EXPECT_EQ(DataListColumnWidth(1000, 9), 90);
    EXPECT_EQ(DataListColumnWidth(50, 9), 4); // 4.5 -> 4
    EXPECT_EQ(ReportTabWidth(992), 238);
    EXPECT_EQ(StatusPanelWidths(1010), (std::array<int, 3>{504, 252, 150}));
    EXPECT_EQ(PatientButtonUnit(1008), 159);
    EXPECT_EQ(PatientButtonUnit(800), 125);
}

TEST_F(KeywordEngine, BuilderKeywordPlacesTheControlAndNoKeywordLeavesItAtItsDesignPlace)
{
    // NewEdit given a keyword is moved by the layout, just like a control whose keyword was set by
    // hand.
    QLineEdit *placed = NewEdit(&container, "placed", QRect(7, 8, 90, 21), QStringLiteral("11078164"));
    QLineEdit *unplaced = NewEdit(&container, "unplaced", QRect(7, 40, 90, 21));
    LayoutByHelpKeyword(&container);
    EXPECT_EQ(placed->geometry(), QRect(44, 21, 324, 192));
    EXPECT_EQ(unplaced->geometry(), QRect(7, 40, 90, 21));
    // An edit built without a keyword gets an empty help keyword, which the layout skips.
    EXPECT_TRUE(HelpKeyword(unplaced).isEmpty());
}

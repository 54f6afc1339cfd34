/*
 * Test entry point for widget tests: its own names first, then the offscreen platform unless one
 * is set.
 */
#include "support/own_names.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vmk::test::UseOwnNames();
    // Widget tests never need a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Test entry point that first gives the run its own names.
 */
#include "support/own_names.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vmk::test::UseOwnNames();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

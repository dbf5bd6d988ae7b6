/*
 * A single test that always succeeds, so the test binary builds and runs.
 */
#include <gtest/gtest.h>

TEST(Build, LinksTheAgentLibrary) { SUCCEED(); }

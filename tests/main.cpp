// SPDX-License-Identifier: MIT
// The test binary's entry: GoogleTest's own, without the line its stock main
// prints before every run, so that a passing test prints nothing.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// SPDX-License-Identifier: MIT
#pragma once

// A condition a test needs that the machine does not meet (a device, the
// right to change user or to mount, a file system, an installed program): on
// a developer's machine the test is skipped with the reason; under CI (CI
// set), whose machine meets every one, it fails, so nothing is skipped there
// unseen.

#include <gtest/gtest.h>

#include <cstdlib>

namespace parrotly::testing {

inline bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace parrotly::testing

// Ends the test: skipped, or failed under CI, with the reason (a string).
#define PARROTLY_SKIP_OUTSIDE_CI(reason)                                                  \
  do {                                                                                    \
    if (::parrotly::testing::UnderCi()) GTEST_FAIL() << "CI must run this: " << (reason); \
    GTEST_SKIP() << (reason);                                                             \
  } while (false)

// SPDX-License-Identifier: MIT
// The test binary's entry: GoogleTest's own, without the line its stock main
// prints before every run, so that a passing test prints nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#if defined(__SANITIZE_ADDRESS__)
#define PARROTLY_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARROTLY_LEAK_CHECK 1
#endif
#endif
#ifdef PARROTLY_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // ctest starts the binary once for every test, and taking down the
  // registry of every test and case (all the parameter tables) costs more
  // than most tests do: the process ends here, its output flushed. The leak
  // check that would run at exit runs first; what the registry holds is
  // still reachable then, as it would be at exit.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#ifdef PARROTLY_LEAK_CHECK
  __lsan_do_leak_check();
#endif
  std::_Exit(status);
}

// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

#include "console/failure.h"

namespace parrotly::testing {

// The number of the failure the operation raises, 0 when it raises none.
inline int FailureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure.number();
  }
  return 0;
}

}  // namespace parrotly::testing

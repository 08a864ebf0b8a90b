// SPDX-License-Identifier: MIT
#pragma once

// The host file system of the build's back end, rooted at a test's folder:
// testing::HostFileSystem(c_root, current_directory) on either platform.

#ifdef _WIN32
#include "windows/windows_file_system.h"
namespace parrotly::testing {
using HostFileSystem = ::parrotly::WindowsFileSystem;
}  // namespace parrotly::testing
#else
#include "posix/host_file_system.h"
namespace parrotly::testing {
using HostFileSystem = ::parrotly::HostFileSystem;
}  // namespace parrotly::testing
#endif

# The unit tests cross-built for Windows and run under Wine: every test of
# the model, the stages and the driver that needs neither the POSIX back end
# nor a pseudo-terminal, with the whole-run rig on the Windows file system,
# and the tests of the Windows back end (tests/windows/). GoogleTest is built
# from its sources with the same toolchain.
set(PARROTLY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${PARROTLY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(support ${CMAKE_CURRENT_SOURCE_DIR}/support)
add_library(parrotly_test_support STATIC ${support}/run_fixture.cpp ${support}/temp_dir.cpp)
target_link_libraries(parrotly_test_support PUBLIC parrotly_driver parrotly_windows gtest)
parrotly_include_root(parrotly_test_support ${CMAKE_CURRENT_SOURCE_DIR})

file(GLOB_RECURSE PARROTLY_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
# What runs a program on a pseudo-terminal or tests the POSIX back end.
list(FILTER PARROTLY_TEST_SOURCES EXCLUDE REGEX "/tests/(posix|hardening|wine)/")
list(FILTER PARROTLY_TEST_SOURCES EXCLUDE REGEX "terminal(_suite)?_test\\.cpp$")
add_executable(parrotly_tests ${PARROTLY_TEST_SOURCES})
target_link_libraries(parrotly_tests PRIVATE parrotly_test_support gtest_main)
set_target_properties(parrotly_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# One test for the whole binary: one Wine start, not one per case.
add_test(NAME windows.unit_tests COMMAND parrotly_tests --gtest_brief=1)
set_tests_properties(windows.unit_tests PROPERTIES TIMEOUT 600)

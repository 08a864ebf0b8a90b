# SPDX-License-Identifier: MIT
# The unit tests cross-built for Windows and run under Wine: every test of
# the model, the terminal layer, the stages and the driver that needs neither
# the POSIX back end nor a pseudo-terminal, with the whole-run rig on the
# Windows file system, and the tests of the Windows back end (tests/windows/).
# GoogleTest is built from its sources with the same toolchain.
set(PARROTLY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${PARROTLY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
list(FILTER support EXCLUDE REGEX "/pty_terminal\\.cpp$")  # a POSIX pseudo-terminal
add_library(parrotly_test_support STATIC ${support})
target_link_libraries(parrotly_test_support PUBLIC parrotly_driver parrotly_windows parrotly_about gtest)
parrotly_include_root(parrotly_test_support ${CMAKE_CURRENT_SOURCE_DIR})

file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
# Left out: what tests the POSIX back end, runs a program on a
# pseudo-terminal or reads bytes with libvterm, told by its folder or by what
# it includes, the MultiMail and mail front ends, the editor step they
# share and the helpers, POSIX programs of their own (multimail/, mail/,
# editor/, tools/), the
# scripts' tests, which run bash, the code map's, a look at the source tree,
# and the installed manual's, which runs cmake --install on the POSIX build.
list(FILTER all_tests EXCLUDE REGEX "/tests/(posix|wine|multimail|mail|editor|tools|scripts)/")
list(FILTER all_tests EXCLUDE REGEX "/tests/(code_map|installed_manual)_test\\.cpp$")
set(PARROTLY_TEST_SOURCES)
foreach(source ${all_tests})
  file(STRINGS ${source} posix_includes REGEX
       "#include (\"posix/|\"tests/posix/|\"tests/support/pty_terminal|<(unistd|grp|pwd|termios|fcntl|poll|pty|vterm)\\.h>|<sys/)")
  if(NOT posix_includes)
    list(APPEND PARROTLY_TEST_SOURCES ${source})
  endif()
endforeach()
add_executable(parrotly_tests ${PARROTLY_TEST_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(parrotly_tests PRIVATE parrotly_test_support)
set_target_properties(parrotly_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# One test for the whole binary: one Wine start, not one per case.
add_test(NAME windows.unit_tests COMMAND parrotly_tests --gtest_brief=1)
set_tests_properties(windows.unit_tests PROPERTIES TIMEOUT 600 LABELS wine)

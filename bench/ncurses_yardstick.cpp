// SPDX-License-Identifier: MIT
// The yardstick for the first frame: ncurses drawing the same cells as the
// program's first menu on the terminal it is started on, then waiting for a
// key. parrotly_bench counts what it sends.
//
//   ncurses_yardstick     (in the bench's work directory, on a terminal)

#include <curses.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <optional>

#include "console/cp437.h"
#include "console/frame.h"
#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "tests/support/fake_console.h"

namespace {

// Keeps the first frame the model shows: the first menu, waiting for a key.
class FirstFrame : public parrotly::Display {
 public:
  void Present(const parrotly::TextScreen& screen) override {
    if (!frame) frame = parrotly::Frame::Of(screen);
  }
  void Beep() override {}
  std::optional<parrotly::Frame> frame;
};

class NoOutput : public parrotly::StandardOutput {
 public:
  void Write(std::string_view) override {}
};

parrotly::Frame FirstMenu() {
  FirstFrame display;
  parrotly::testing::ScriptedKeyboard keyboard;  // no keys: the run ends at the menu
  parrotly::HostFileSystem host("/", std::filesystem::current_path());
  parrotly::TextFiles files(host);
  parrotly::TextScreen screen(display, keyboard);
  NoOutput out;
  const parrotly::RunDevices devices{.screen = screen, .files = files, .standard_output = out};
  parrotly::RunMainSequence(devices, "CONFIG.OLX");
  return display.frame.value();
}

// DOS colour numbers 0 to 7 in ANSI order.
constexpr std::array<short, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int main() {
  const parrotly::Frame frame = FirstMenu();
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  start_color();
  curs_set(0);
  std::array<bool, 256> paired{};
  for (int r = 0; r < parrotly::kScreenRows && r < LINES; ++r) {
    for (int c = 0; c < parrotly::kScreenColumns && c < COLS; ++c) {
      const parrotly::Cell& cell = frame.cells[r][c];
      const int fore = cell.attribute & 0x0f;
      const int back = (cell.attribute >> 4) & 0x07;
      const short pair = static_cast<short>(1 + fore * 8 + back);
      if (!paired[pair]) {
        const short ansi_fore =
            fore < 8 ? kAnsiOfDos[fore] : static_cast<short>(8 + kAnsiOfDos[fore - 8]);
        init_pair(pair, ansi_fore, kAnsiOfDos[back]);
        paired[pair] = true;
      }
      const wchar_t glyph[] = {static_cast<wchar_t>(parrotly::kCp437ToUnicode[cell.code]), 0};
      cchar_t drawn;
      setcchar(&drawn, glyph, (cell.attribute & 0x80) != 0 ? A_BLINK : A_NORMAL, pair, nullptr);
      mvadd_wch(r, c, &drawn);
    }
  }
  refresh();
  timeout(60000);  // waits in poll(), which the bench takes for idle
  getch();         // or SIGTERM, which ends it where it stands
  endwin();
  return 0;
}

// SPDX-License-Identifier: MIT
#include "windows/console_keyboard.h"

#include <array>

#include "console/failure.h"
#include "windows/console_guard.h"
#include "windows/console_keys.h"

namespace parrotly {

// Turns console events or the bytes of a pipe or file into key texts in one queue. Poll takes a
// key if one is there; Wait returns when the queue has one or the console was resized, and throws
// RunStopped at a stop request or the end of the input. The queue may hold bytes back as the start
// of a sequence, so both use the clock to let them expire. The guard, where there is one, brings
// breaks and stop requests.
ConsoleKeyboard::ConsoleKeyboard(HANDLE input, bool is_console, const ConsoleGuard* guard,
                                 Clock* clock)
    : input_(input),
      console_(is_console),
      guard_(guard),
      clock_(clock != nullptr ? *clock : steady_clock_) {
  pipe_ = !console_ && input_ != nullptr && ::GetFileType(input_) == FILE_TYPE_PIPE;
  if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) ended_ = true;
}

void ConsoleKeyboard::TakeBreak() {
  if (guard_ != nullptr && guard_->TakeBreak()) queue_.Push(std::string(kBreakKey));
}

bool ConsoleKeyboard::ReadEvents() {
  std::array<INPUT_RECORD, 64> records{};
  for (;;) {
    // ReadConsoleInputW blocks when no event waits, so the count is asked before each read.
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) return false;
    if (waiting == 0) return true;
    DWORD got = 0;
    if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &got)) {
      return false;
    }
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      // Only noted here; Wait acts on it.
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const std::string text =
          PcKeyOf({key.wVirtualKeyCode, key.wVirtualScanCode,
                   static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
      if (text.empty()) continue;
      // A repeat count of 3 queues the key three times, and a count of 0 still queues it once.
      for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) queue_.Push(text);
    }
  }
}

void ConsoleKeyboard::ReadBytes(bool block) {
  if (ended_) return;
  DWORD want = 4096;
  // ReadFile would wait on an empty pipe, so a read that must not block looks first at what is
  // there.
  if (pipe_ && !block) {
    DWORD available = 0;
    if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
      available = 1;  // a broken pipe: the read below tells the end
    }
    if (available == 0) return;
    want = std::min<DWORD>(available, want);
  }
  std::array<char, 4096> buffer{};
  DWORD got = 0;
  if (::ReadFile(input_, buffer.data(), want, &got, nullptr) && got > 0) {
    queue_.Feed({buffer.data(), got}, clock_.Now());
  } else {
    // The end of the input: a held-back Esc counts now.
    ended_ = true;
    queue_.InputEnded();
  }
}

std::string ConsoleKeyboard::Poll() {
  // New input is read only when the queue is empty.
  if (queue_.Empty()) {
    if (console_) {
      if (!ReadEvents()) ended_ = true;
    } else {
      ReadBytes(false);
      queue_.Expire(clock_.Now());
    }
  }
  // After the keys already waiting: they were typed before the break.
  TakeBreak();
  return queue_.Pop();
}

void ConsoleKeyboard::Wait() {
  while (queue_.Empty()) {
    // Tested on each turn, because the wake event does not tell a stop from a break.
    if (guard_ != nullptr && guard_->StopRequested()) throw RunStopped{RunStopped::Why::kHangUp};
    if (console_ && !ReadEvents()) ended_ = true;
    TakeBreak();
    if (!queue_.Empty()) return;
    if (console_) {
      if (ended_) throw RunStopped{RunStopped::Why::kHangUp};
      std::array<HANDLE, 2> handles{input_, guard_ != nullptr ? guard_->wake_event() : nullptr};
      const DWORD count = handles[1] != nullptr ? 2 : 1;
      const DWORD ready = ::WaitForMultipleObjects(count, handles.data(), FALSE, INFINITE);
      if (ready == WAIT_OBJECT_0 + 1) {
        // The event is manual reset and would end each later wait at once. It is reset before the
        // flags are looked at again, so a signal that comes after the reset still wakes the next
        // wait.
        guard_->DrainWakeUps();
        continue;
      }
      if (ready != WAIT_OBJECT_0 || !ReadEvents()) throw RunStopped{RunStopped::Why::kHangUp};
      if (resized_) {
        resized_ = false;
        return;  // the caller draws the frame again
      }
      continue;
    }
    // A blocking read here would keep a lone Esc back until the next byte came.
    if (const auto left = queue_.WaitLeft(clock_.Now())) {
      // What is held back waits a moment for the rest of its sequence.
      if (left->count() > 0) {
        clock_.Sleep(*left);
        ReadBytes(false);
      }
      queue_.Expire(clock_.Now());
      continue;
    }
    // Reached with an empty queue and nothing held back, so keys read before the end are handed
    // out first.
    if (ended_) throw RunStopped{RunStopped::Why::kInputEnded};
    ReadBytes(true);
  }
}

void ConsoleKeyboard::DiscardTypeAhead() {
  // A break that came as the console's signal was typed ahead as well.
  if (guard_ != nullptr) guard_->TakeBreak();
  // Bytes from a pipe or file are kept: only a console's type-ahead is dropped.
  if (!console_) return;
  ::FlushConsoleInputBuffer(input_);
  queue_.Clear();
}

}  // namespace parrotly

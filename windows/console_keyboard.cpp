#include "windows/console_keyboard.h"

#include <array>

#include "console/failure.h"
#include "windows/console_guard.h"
#include "windows/console_keys.h"

namespace parrotly {

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, bool is_console, const ConsoleGuard* guard)
    : input_(input), console_(is_console), guard_(guard) {
  pipe_ = !console_ && input_ != nullptr && ::GetFileType(input_) == FILE_TYPE_PIPE;
  if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) ended_ = true;
}

void ConsoleKeyboard::TakeBreak() {
  if (guard_ != nullptr && guard_->TakeBreak()) keys_.emplace_back(kBreakKey);
}

bool ConsoleKeyboard::ReadEvents() {
  std::array<INPUT_RECORD, 64> records{};
  for (;;) {
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting)) return false;
    if (waiting == 0) return true;
    DWORD got = 0;
    if (!::ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &got)) {
      return false;
    }
    for (DWORD i = 0; i < got; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      const std::string text =
          PcKeyOf({key.wVirtualKeyCode, key.wVirtualScanCode,
                   static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState});
      if (text.empty()) continue;
      for (WORD n = 0; n < std::max<WORD>(key.wRepeatCount, 1); ++n) keys_.push_back(text);
    }
  }
}

void ConsoleKeyboard::TakeDecoded() {
  for (auto& key : decoded_) keys_.push_back(std::move(key));
  decoded_.clear();
}

void ConsoleKeyboard::ReadBytes(bool block) {
  if (ended_) return;
  DWORD want = 4096;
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
    decoder_.Feed({buffer.data(), got}, decoded_);
    if (decoder_.Pending()) held_since_ = std::chrono::steady_clock::now();
  } else {
    // The end of the input: a held-back Esc counts now.
    ended_ = true;
    decoder_.TimeoutPassed(decoded_);
  }
  TakeDecoded();
}

void ConsoleKeyboard::ExpireEscape() {
  if (!decoder_.Pending()) return;
  if (std::chrono::steady_clock::now() - held_since_ < decoder_.Timeout()) return;
  decoder_.TimeoutPassed(decoded_);
  TakeDecoded();
}

std::string ConsoleKeyboard::Poll() {
  if (keys_.empty()) {
    if (console_) {
      if (!ReadEvents()) ended_ = true;
    } else {
      ReadBytes(false);
      ExpireEscape();
    }
  }
  // After the keys already waiting: they were typed before the break.
  TakeBreak();
  if (keys_.empty()) return {};
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void ConsoleKeyboard::Wait() {
  using std::chrono::milliseconds;
  while (keys_.empty()) {
    if (guard_ != nullptr && guard_->StopRequested()) throw RunStopped{RunStopped::Why::kHangUp};
    if (console_ && !ReadEvents()) ended_ = true;
    TakeBreak();
    if (!keys_.empty()) return;
    if (console_) {
      if (ended_) throw RunStopped{RunStopped::Why::kHangUp};
      std::array<HANDLE, 2> handles{input_, guard_ != nullptr ? guard_->wake_event() : nullptr};
      const DWORD count = handles[1] != nullptr ? 2 : 1;
      const DWORD ready = ::WaitForMultipleObjects(count, handles.data(), FALSE, INFINITE);
      if (ready == WAIT_OBJECT_0 + 1) {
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
    if (decoder_.Pending()) {
      // What is held back waits a moment for the rest of its sequence.
      const auto left = held_since_ + decoder_.Timeout() - std::chrono::steady_clock::now();
      if (left > milliseconds{0}) {
        ::Sleep(static_cast<DWORD>(std::chrono::ceil<milliseconds>(left).count()));
        ReadBytes(false);
      }
      ExpireEscape();
      continue;
    }
    if (ended_) throw RunStopped{RunStopped::Why::kInputEnded};
    ReadBytes(true);
  }
}

void ConsoleKeyboard::DiscardTypeAhead() {
  // A break that came as the console's signal was typed ahead as well.
  if (guard_ != nullptr) guard_->TakeBreak();
  if (!console_) return;
  ::FlushConsoleInputBuffer(input_);
  keys_.clear();
}

}  // namespace parrotly

// SPDX-License-Identifier: MIT
#include "terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <utility>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace parrotly {

namespace {

constexpr char kEsc = 0x1b;

// The sequences terminals send for each extended key without modifiers. A
// modified key arrives as CSI 1;m X, CSI n;m ~ or SS3 m X and is looked up by
// its unmodified form.
struct KeySequences {
  PcKey key;
  std::array<std::string_view, 4> sequences;
};

constexpr std::array<KeySequences, kPcKeyCount> kKeySequences{{
    {PcKey::kUp, {"\x1b[A", "\x1bOA"}},
    {PcKey::kDown, {"\x1b[B", "\x1bOB"}},
    {PcKey::kRight, {"\x1b[C", "\x1bOC"}},
    {PcKey::kLeft, {"\x1b[D", "\x1bOD"}},
    {PcKey::kHome, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}},
    {PcKey::kEnd, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}},
    {PcKey::kPgUp, {"\x1b[5~"}},
    {PcKey::kPgDn, {"\x1b[6~"}},
    {PcKey::kIns, {"\x1b[2~"}},
    {PcKey::kDel, {"\x1b[3~"}},
    {PcKey::kF1, {"\x1bOP", "\x1b[11~", "\x1b[[A", "\x1b[P"}},
    {PcKey::kF2, {"\x1bOQ", "\x1b[12~", "\x1b[[B", "\x1b[Q"}},
    {PcKey::kF3, {"\x1bOR", "\x1b[13~", "\x1b[[C", "\x1b[R"}},
    {PcKey::kF4, {"\x1bOS", "\x1b[14~", "\x1b[[D", "\x1b[S"}},
    {PcKey::kF5, {"\x1b[15~", "\x1b[[E"}},
    {PcKey::kF6, {"\x1b[17~"}},
    {PcKey::kF7, {"\x1b[18~"}},
    {PcKey::kF8, {"\x1b[19~"}},
    {PcKey::kF9, {"\x1b[20~"}},
    {PcKey::kF10, {"\x1b[21~"}},
    {PcKey::kF11, {"\x1b[23~"}},
    {PcKey::kF12, {"\x1b[24~"}},
}};

// Longer than any key sequence: whatever this is, it is not a key.
constexpr std::size_t kMaxSequence = 32;

bool IsFinal(unsigned char b) {
  return b >= 0x40 && b <= 0x7e;
}
bool IsParameter(unsigned char b) {
  return b >= 0x30 && b <= 0x3f;
}
bool IsIntermediate(unsigned char b) {
  return b >= 0x20 && b <= 0x2f;
}

// The key code for a canonical sequence and an xterm modifier parameter
// (1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8); 0 when the key has none.
std::uint8_t ScanCode(std::string_view sequence, int modifier) {
  const int bits = modifier - 1;
  for (const KeySequences& key : kKeySequences) {
    for (std::string_view s : key.sequences) {
      if (s.empty() || s != sequence) continue;
      return PcKeyCode(key.key, (bits & 1) != 0, (bits & 4) != 0, (bits & (2 | 8)) != 0);
    }
  }
  return 0;
}

// "1;5" -> {"1", 5}; a missing or unreadable modifier counts as none.
struct Parameters {
  std::string_view first;
  int modifier = 1;
  bool valid = true;
};

Parameters Split(std::string_view params) {
  Parameters p;
  const auto semicolon = params.find(';');
  p.first = params.substr(0, semicolon);
  if (semicolon == std::string_view::npos) return p;
  std::string_view rest = params.substr(semicolon + 1);
  if (rest.empty() || rest.size() > 3) {
    p.valid = false;
    return p;
  }
  int m = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') {
      p.valid = false;
      return p;
    }
    m = m * 10 + (c - '0');
  }
  p.modifier = m == 0 ? 1 : m;
  return p;
}

void Emit(std::vector<std::string>& keys, char c) {
  keys.emplace_back(1, c);
}

void EmitExtended(std::vector<std::string>& keys, std::uint8_t code) {
  if (code != 0) keys.push_back(ExtendedKeyText(code));
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<std::string>& keys) {
  for (char c : bytes) Take(static_cast<unsigned char>(c), keys);
}

void KeyDecoder::TimeoutPassed(std::vector<std::string>& keys) {
  if (held_.empty()) return;
  if (held_[0] == kEsc) {
    Release(keys);
  } else {
    Reset();  // an unfinished UTF-8 character is dropped
  }
}

void KeyDecoder::Reset() {
  held_.clear();
  utf8_left_ = 0;
  after_cr_ = false;
  alt_ = false;
  drop_character_ = false;
}

void KeyDecoder::Take(unsigned char byte, std::vector<std::string>& keys) {
  if (!held_.empty()) {
    if (held_[0] == kEsc) {
      TakeEscape(byte, keys);
    } else {
      TakeUtf8(byte, keys);
    }
    return;
  }
  if (byte == kEsc) {
    after_cr_ = false;
    held_ += static_cast<char>(byte);
    return;
  }
  if (byte >= 0x80) {
    after_cr_ = false;
    TakeUtf8(byte, keys);
    return;
  }
  Plain(byte, keys);
}

void KeyDecoder::Plain(unsigned char byte, std::vector<std::string>& keys) {
  const bool lf_after_cr = after_cr_ && byte == '\n';
  after_cr_ = byte == '\r';
  switch (byte) {
    case '\r':
      Emit(keys, '\r');
      return;
    case '\n':
      if (!lf_after_cr) Emit(keys, '\r');
      return;
    case 0x7f:
    case '\b':
      Emit(keys, '\b');
      return;
    case 0:  // Ctrl+Space and Ctrl+@: the PC gives 0, 3
      EmitExtended(keys, kCtrlSpaceCode);
      return;
    default:
      Emit(keys, static_cast<char>(byte));
  }
}

void KeyDecoder::TakeEscape(unsigned char byte, std::vector<std::string>& keys) {
  if (held_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      held_ += static_cast<char>(byte);
      return;
    }
    if (alt_) {
      // Esc Esc and no sequence after it: Alt+Esc, then this byte afresh.
      Reset();
      EmitExtended(keys, kAltEscCode);
      Take(byte, keys);
      return;
    }
    if (byte == kEsc) {
      alt_ = true;  // Alt+Esc, or Alt with the sequence that follows
      return;
    }
    held_.clear();
    if (byte >= 0x80) {
      // Alt with a character beyond ASCII: the PC has no code for it.
      drop_character_ = true;
      TakeUtf8(byte, keys);
      return;
    }
    after_cr_ = byte == '\r';
    EmitExtended(keys, kAltKeyCodes.code[byte]);
    return;
  }
  const bool csi = held_[1] == '[';
  // The Linux console's F1 to F5: CSI [ and one letter.
  if (csi && held_.size() == 3 && held_[2] == '[') {
    held_ += static_cast<char>(byte);
    FinishSequence(keys);
    return;
  }
  if (csi && held_.size() == 2 && byte == '[') {
    held_ += static_cast<char>(byte);
    return;
  }
  if (IsFinal(byte)) {
    held_ += static_cast<char>(byte);
    FinishSequence(keys);
    return;
  }
  if ((IsParameter(byte) || (csi && IsIntermediate(byte))) && held_.size() < kMaxSequence) {
    held_ += static_cast<char>(byte);
    return;
  }
  // Not part of a sequence: what was held back was typed as it stands.
  Release(keys);
  Take(byte, keys);
}

void KeyDecoder::FinishSequence(std::vector<std::string>& keys) {
  const std::string sequence = std::move(held_);
  held_.clear();
  const bool alt = std::exchange(alt_, false);
  const std::string_view introducer = std::string_view(sequence).substr(0, 2);
  const char final = sequence.back();
  const std::string_view body = std::string_view(sequence).substr(2, sequence.size() - 3);

  std::string canonical;
  int modifier = 1;
  if (introducer == "\x1b[" && !body.empty() && body[0] == '[') {
    canonical = sequence;
  } else if (introducer == "\x1b[") {
    const Parameters p = Split(body);
    if (!p.valid) return;
    modifier = p.modifier;
    if (final == '~') {
      canonical = "\x1b[" + std::string(p.first) + "~";
    } else if (p.first.empty() || p.first == "1") {
      canonical = std::string("\x1b[") + final;
    } else {
      return;
    }
  } else {
    // SS3, with the modifier as its only or last parameter in older xterms.
    const bool modifier_only = !body.empty() && body.find(';') == std::string_view::npos;
    const std::string params = modifier_only ? ";" + std::string(body) : std::string(body);
    const Parameters p = Split(params);
    if (!p.valid) return;
    modifier = p.modifier;
    canonical = std::string("\x1bO") + final;
  }
  if (alt) modifier = ((modifier - 1) | 2) + 1;
  EmitExtended(keys, ScanCode(canonical, modifier));
}

// What was held back was not a whole sequence: a lone Esc, Alt with the
// byte after it, and the rest as typed.
void KeyDecoder::Release(std::vector<std::string>& keys) {
  const std::string held = std::move(held_);
  held_.clear();
  std::size_t rest = 1;
  if (std::exchange(alt_, false)) {
    EmitExtended(keys, kAltEscCode);
  } else if (held.size() == 1) {
    Emit(keys, kEsc);
  } else {
    EmitExtended(keys, kAltKeyCodes.code[static_cast<unsigned char>(held[1])]);
    rest = 2;
  }
  for (std::size_t i = rest; i < held.size(); ++i) Plain(static_cast<unsigned char>(held[i]), keys);
}

void KeyDecoder::TakeUtf8(unsigned char byte, std::vector<std::string>& keys) {
  if (held_.empty()) {
    if (byte >= 0xc2 && byte <= 0xdf) {
      utf8_left_ = 1;
    } else if (byte >= 0xe0 && byte <= 0xef) {
      utf8_left_ = 2;
    } else if (byte >= 0xf0 && byte <= 0xf4) {
      utf8_left_ = 3;
    } else {
      drop_character_ = false;
      return;  // not a UTF-8 lead byte: dropped
    }
    held_ += static_cast<char>(byte);
    return;
  }
  if ((byte & 0xc0) != 0x80) {
    // The character broke off: drop it and take this byte afresh.
    held_.clear();
    utf8_left_ = 0;
    drop_character_ = false;
    Take(byte, keys);
    return;
  }
  held_ += static_cast<char>(byte);
  if (--utf8_left_ > 0) return;

  const auto lead = static_cast<unsigned char>(held_[0]);
  char32_t c = held_.size() == 2   ? (lead & 0x1f)
               : held_.size() == 3 ? (lead & 0x0f)
                                   : (lead & 0x07);
  for (std::size_t i = 1; i < held_.size(); ++i) {
    c = (c << 6) | (static_cast<unsigned char>(held_[i]) & 0x3f);
  }
  held_.clear();
  if (std::exchange(drop_character_, false)) return;
  const auto code = Cp437FromUnicode(c);
  // Only the upper half: a typed ☺ is not Ctrl+A.
  if (code && *code >= 0x80) Emit(keys, static_cast<char>(*code));
}

}  // namespace parrotly

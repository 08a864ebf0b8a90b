// SPDX-License-Identifier: MIT
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace parrotly {
namespace {

using Keys = std::vector<std::string>;

// Checks how KeyDecoder turns raw terminal bytes into key texts: a one-character string for a
// plain key, a NUL and a code byte for an extended one. A large table goes through Decode, which
// gives a fresh decoder the bytes in one read and then reports a timeout. The later tests drive a
// decoder by hand, to split the bytes across reads and to look at what it still holds. Feed and
// TimeoutPassed append to the caller's list, so a test that goes on with the same list clears it
// between stages.
std::string Ext(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}
// The cast makes one raw byte of codes above 127 too: 201, expected for the box corner, is the
// single byte 0xc9 and not its UTF-8 form.
std::string Ch(int code) {
  return std::string(1, static_cast<char>(code));
}

// With the default argument the input is taken to stop after these bytes, so whatever the decoder
// holds back is settled before the list is returned. A lone "\x1b" gives Ch(27) through
// TimeoutPassed, since Feed by itself adds no key for it.
Keys Decode(std::string_view bytes, bool timeout_after = true) {
  KeyDecoder decoder;
  Keys keys;
  decoder.Feed(bytes, keys);
  if (timeout_after) decoder.TimeoutPassed(keys);
  return keys;
}

// The bytes are a std::string so that a row can hold a NUL: Ctrl+Space is built with a length of
// 1, where a plain literal would end at the NUL and feed nothing.
struct Case {
  const char* name;
  std::string bytes;
  Keys keys;
};

// Some rows split a literal after "\x1b" because a hex escape takes in each hex digit that
// follows: "\x1ba" would be the single escape 0x1ba, not Esc and a. Letters such as x, q and z are
// no hex digits and need no split.
TEST(KeyDecoder, TurnsTerminalBytesIntoKeyTexts) {
  // Held bytes that turn out to be no sequence come out as keys of their own: in "\x1b[1\r" the CR
  // breaks the sequence, so Esc [ counts as Alt+[, Ext(26), followed by "1" and Enter. A complete
  // but unknown sequence such as "\x1b[99~" is dropped whole instead.
  const Case cases[] = {
      {"printable", "a1 ~", {"a", "1", " ", "~"}},
      {"Enter as CR", "\r", {Ch(13)}},
      {"Enter as LF", "\n", {Ch(13)}},
      {"CR LF is one Enter", "\r\n", {Ch(13)}},
      {"LF LF is two", "\n\n", {Ch(13), Ch(13)}},
      {"CR CR is two", "\r\r", {Ch(13), Ch(13)}},
      {"Backspace as DEL and BS", "\x7f\b", {Ch(8), Ch(8)}},
      {"Tab", "\t", {Ch(9)}},
      {"Ctrl+A and Ctrl+Z", "\x01\x1a", {Ch(1), Ch(26)}},
      {"Ctrl+C is a key", "\x03", {Ch(3)}},
      {"Ctrl+Space", std::string(1, '\0'), {Ext(3)}},
      {"lone Esc after the timeout", "\x1b", {Ch(27)}},
      {"Esc Esc is Alt+Esc", "\x1b\x1b", {Ext(1)}},
      {"Alt+x", "\x1bx", {Ext(45)}},
      {"Alt+Shift+X as Alt+X", "\x1bX", {Ext(45)}},
      {"Alt+q and Alt+p", "\x1bq\x1bp", {Ext(16), Ext(25)}},
      {"Alt+a and Alt+l",
       "\x1b"
       "a\x1bl",
       {Ext(30), Ext(38)}},
      {"Alt+z and Alt+m", "\x1bz\x1bm", {Ext(44), Ext(50)}},
      {"Alt+N", "\x1bN", {Ext(49)}},
      {"Alt+1 and Alt+0",
       "\x1b"
       "1\x1b"
       "0",
       {Ext(120), Ext(129)}},
      {"Alt+5 is not 5",
       "\x1b"
       "5",
       {Ext(124)}},
      {"Alt+! as Alt+1", "\x1b!", {Ext(120)}},
      {"Alt+- and Alt+=", "\x1b-\x1b=", {Ext(130), Ext(131)}},
      {"Alt+/ and Alt+?", "\x1b/\x1b?", {Ext(53), Ext(53)}},
      {"Alt+Enter", "\x1b\r", {Ext(28)}},
      {"Alt+Enter with LF after CR", "\x1b\r\n", {Ext(28)}},
      {"Alt+Backspace", "\x1b\x7f", {Ext(14)}},
      {"Alt+Tab", "\x1b\t", {Ext(165)}},
      {"Alt+Space has no code", "\x1b ", {}},
      {"Ctrl+Alt+A has no code", "\x1b\x01", {}},
      {"Alt+e acute has no code", "\x1b\xc3\xa9x", {"x"}},
      {"Alt+[ when nothing follows", "\x1b[", {Ext(26)}},
      {"Alt+O when nothing follows", "\x1bO", {Ext(24)}},
      {"Esc Esc then a letter", "\x1b\x1bx", {Ext(1), "x"}},
      {"three Escs", "\x1b\x1b\x1b", {Ext(1), Ch(27)}},
      {"Alt with an arrow", "\x1b\x1b[D", {}},
      {"Alt with F1", "\x1b\x1bOP", {Ext(104)}},
      {"Alt with F10", "\x1b\x1b[21~", {Ext(113)}},
      {"F1 SS3", "\x1bOP", {Ext(59)}},
      {"F1 VT", "\x1b[11~", {Ext(59)}},
      {"F1 Linux console", "\x1b[[A", {Ext(59)}},
      {"F4 SS3", "\x1bOS", {Ext(62)}},
      {"F5 Linux console", "\x1b[[E", {Ext(63)}},
      {"F5", "\x1b[15~", {Ext(63)}},
      {"F6", "\x1b[17~", {Ext(64)}},
      {"F9", "\x1b[20~", {Ext(67)}},
      {"F10", "\x1b[21~", {Ext(68)}},
      {"F11", "\x1b[23~", {Ext(133)}},
      {"F12", "\x1b[24~", {Ext(134)}},
      {"Shift+F1 xterm", "\x1b[1;2P", {Ext(84)}},
      {"Shift+F1 old xterm", "\x1bO2P", {Ext(84)}},
      {"Ctrl+F1", "\x1b[1;5P", {Ext(94)}},
      {"Alt+F1", "\x1b[1;3P", {Ext(104)}},
      {"Shift+F10", "\x1b[21;2~", {Ext(93)}},
      {"Ctrl+F10", "\x1b[21;5~", {Ext(103)}},
      {"Alt+F10", "\x1b[21;3~", {Ext(113)}},
      {"Ctrl+Alt+F10 counts as Alt", "\x1b[21;7~", {Ext(113)}},
      {"Shift+F11", "\x1b[23;2~", {Ext(135)}},
      {"Shift+F12", "\x1b[24;2~", {Ext(136)}},
      {"Ctrl+F11", "\x1b[23;5~", {Ext(137)}},
      {"Alt+F12", "\x1b[24;3~", {Ext(140)}},
      {"Up", "\x1b[A", {Ext(72)}},
      {"Up application mode", "\x1bOA", {Ext(72)}},
      {"Down", "\x1b[B", {Ext(80)}},
      {"Right", "\x1b[C", {Ext(77)}},
      {"Left", "\x1b[D", {Ext(75)}},
      {"Shift+Left as Left", "\x1b[1;2D", {Ext(75)}},
      {"Ctrl+Left", "\x1b[1;5D", {Ext(115)}},
      {"Ctrl+Right", "\x1b[1;5C", {Ext(116)}},
      {"Ctrl+Up has no code", "\x1b[1;5A", {}},
      {"Ctrl+Down has no code", "\x1b[1;5B", {}},
      {"Alt+Left has no code", "\x1b[1;3D", {}},
      {"Home CSI H", "\x1b[H", {Ext(71)}},
      {"Home SS3 H", "\x1bOH", {Ext(71)}},
      {"Home VT", "\x1b[1~", {Ext(71)}},
      {"Home rxvt", "\x1b[7~", {Ext(71)}},
      {"End CSI F", "\x1b[F", {Ext(79)}},
      {"End VT", "\x1b[4~", {Ext(79)}},
      {"End rxvt", "\x1b[8~", {Ext(79)}},
      {"Ctrl+Home", "\x1b[1;5H", {Ext(119)}},
      {"Ctrl+End", "\x1b[1;5F", {Ext(117)}},
      {"Ctrl+End VT", "\x1b[4;5~", {Ext(117)}},
      {"PgUp", "\x1b[5~", {Ext(73)}},
      {"PgDn", "\x1b[6~", {Ext(81)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {Ext(132)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {Ext(118)}},
      {"Ins", "\x1b[2~", {Ext(82)}},
      {"Del", "\x1b[3~", {Ext(83)}},
      {"Ctrl+Del has no code", "\x1b[3;5~", {}},
      {"unknown CSI dropped", "\x1b[99~", {}},
      {"unknown final dropped", "\x1b[Z", {}},
      {"private CSI dropped", "\x1b[?1;2c", {}},
      {"keys after an unknown sequence", "\x1b[200~ab", {"a", "b"}},
      {"several keys in one read", "1\x1b[A\x1bOP\r", {"1", Ext(72), Ext(59), Ch(13)}},
      {"sequence broken by a control byte", "\x1b[1\r", {Ext(26), "1", Ch(13)}},
      {"UTF-8 e acute", "\xc3\xa9", {Ch(130)}},
      {"UTF-8 box corner", "\xe2\x95\x94", {Ch(201)}},
      {"UTF-8 no-break space", "\xc2\xa0", {Ch(255)}},
      {"UTF-8 without a code", "\xe2\x82\xac", {}},
      {"UTF-8 smiley is not Ctrl+A", "\xe2\x98\xba", {}},
      {"UTF-8 four bytes dropped", "\xf0\x9f\x98\x80", {}},
      {"stray continuation byte dropped", "\x80x", {"x"}},
      {"broken UTF-8 then a letter", "\xc3x", {"x"}},
      {"unfinished UTF-8 at the timeout", "\xe2\x95", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole list is compared, so a row expecting {} fails if any byte of a dropped sequence
    // leaks out as a key.
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, HoldsAnEscapeUntilTheTimeoutOrTheRestOfTheSequence) {
  KeyDecoder decoder;
  Keys keys;
  // Esc may be a key or the start of something longer, so nothing comes out yet and Pending says
  // that a decision is open.
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed("[", keys);
  decoder.Feed("1;5", keys);
  EXPECT_TRUE(keys.empty());
  // The sequence arrives in four reads, and its final byte completes "\x1b[1;5C", which is
  // Ctrl+Right.
  decoder.Feed("C", keys);
  EXPECT_EQ(keys, Keys{Ext(116)});
  EXPECT_FALSE(decoder.Pending());

  keys.clear();
  decoder.Feed("\x1b", keys);
  decoder.TimeoutPassed(keys);
  // The first call has released the Esc, so a second timeout finds nothing held and must not add
  // another.
  decoder.TimeoutPassed(keys);
  EXPECT_EQ(keys, Keys{Ch(27)});

  // A key in a later read but within the timeout has Alt with it.
  keys.clear();
  decoder.Feed("\x1b", keys);
  decoder.Feed("1", keys);
  EXPECT_EQ(keys, Keys{Ext(120)});
  // After the timeout the key is a key of its own.
  keys.clear();
  decoder.Feed("\x1b", keys);
  decoder.TimeoutPassed(keys);
  decoder.Feed("1", keys);
  EXPECT_EQ(keys, (Keys{Ch(27), "1"}));
}

// Esc Esc shares the short wait because it is a whole key by itself, Alt+Esc, although a sequence
// may still follow it. Once [ or O or a UTF-8 lead byte has come, the rest is expected and the
// longer wait applies.
TEST(KeyDecoder, OnlyALoneEscWaitsTheShortTimeout) {
  const struct {
    const char* name;
    std::string bytes;
    std::chrono::milliseconds timeout;
  } cases[] = {
      {"a lone Esc", "\x1b", KeyDecoder::kEscapeTimeout},
      {"Esc Esc", "\x1b\x1b", KeyDecoder::kEscapeTimeout},
      {"Esc [", "\x1b[", KeyDecoder::kSequenceTimeout},
      {"Esc O", "\x1bO", KeyDecoder::kSequenceTimeout},
      {"F5 up to its first digit", "\x1b[1", KeyDecoder::kSequenceTimeout},
      {"Alt with a sequence begun", "\x1b\x1b[1;", KeyDecoder::kSequenceTimeout},
      {"a UTF-8 lead byte", "\xe2\x95", KeyDecoder::kSequenceTimeout},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    Keys keys;
    decoder.Feed(c.bytes, keys);
    EXPECT_TRUE(keys.empty());
    // The timeout is asked for while something is held back, so this must hold first; a failure
    // here leaves the whole test, later rows included.
    ASSERT_TRUE(decoder.Pending());
    EXPECT_EQ(decoder.Timeout(), c.timeout);
  }
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  const std::string bytes = "\x1b[21;5~\xe2\x95\x94";
  // The ten bytes are cut at positions 1 to 9, so neither read is empty. A cut at 1 leaves a lone
  // Esc, one at 7 falls between the two keys, and 8 and 9 fall inside the UTF-8 character.
  for (std::size_t split = 1; split < bytes.size(); ++split) {
    SCOPED_TRACE(split);
    KeyDecoder decoder;
    Keys keys;
    decoder.Feed(std::string_view(bytes).substr(0, split), keys);
    // No timeout is reported between the reads, so the held part must join the rest.
    decoder.Feed(std::string_view(bytes).substr(split), keys);
    EXPECT_EQ(keys, (Keys{Ext(103), Ch(201)}));
  }
}

TEST(KeyDecoder, GarbageNeverGrowsWithoutBound) {
  KeyDecoder decoder;
  Keys keys;
  // How many keys the 100 digits give is left open; what counts is that the decoder is done with
  // them and that the x behind them still arrives as a key.
  decoder.Feed("\x1b[" + std::string(100, '1') + "~x", keys);
  EXPECT_FALSE(decoder.Pending());
  // Calling back() on an empty list would be undefined, so the test stops here if no key came.
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), "x");
}

}  // namespace
}  // namespace parrotly

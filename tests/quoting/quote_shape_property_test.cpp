// SPDX-License-Identifier: MIT
// The quote engine's invariants over seeded random quotes and settings: the
// marks kept with their words, every word once and in order but what a trim
// names, the width kept, UTF-8 whole; streaming that stops gives the first
// lines, and a block of text shapes as its lines do.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "quoting/quote_shape.h"
#include "tests/quoting/quote_invariants.h"
#include "tests/quoting/random_quotes.h"

namespace parrotly {
namespace {

// A failure names its seed, and the same seed makes the same quote and settings again.
constexpr std::uint32_t kSeeds = 3000;

// The brackets show empty lines and blanks at a line's end.
std::string Shown(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "[" + line + "]\n";
  return text;
}

TEST(ShapeQuoteProperties, EverySettingKeepsTheInvariants) {
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    // The draws from random follow one order: quote, shape, UTF-8, outer mark. Another order would
    // give the seeds other cases.
    testing::RandomQuotes random(seed);
    const std::vector<std::string> quote = random.Quote();
    const QuoteShape shape = random.Shape();
    const bool utf8 = random.Below(2) == 0;
    // About half the quotes are shaped with no mark given, and an empty quote has no first line to
    // take one from.
    const ShapeOptions options{.utf8 = utf8,
                               .outer_mark = random.Below(2) == 0 && !quote.empty()
                                                 ? OuterMark(quote.front())
                                                 : std::string_view{}};
    const MessageLines shaped = ShapeQuote(QuoteLines(quote), shape, options);
    const std::string broken = testing::BrokenInvariant(quote, shaped, shape, options);
    ASSERT_EQ(broken, "") << "seed " << seed << " width " << shape.width << " long-lines "
                          << static_cast<int>(shape.long_lines) << "\n"
                          << Shown(quote) << "gave\n"
                          << Shown(shaped);
  }
}

// The default shape cuts long lines, but the cut is not made in ShapeQuote, which gives them back
// whole.
TEST(ShapeQuoteProperties, NoTrimAndCutLeaveTheQuoteAsItIs) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    testing::RandomQuotes random(seed);
    const std::vector<std::string> quote = random.Quote();
    EXPECT_EQ(ShapeQuote(quote, QuoteShape{}), quote) << "seed " << seed;
  }
}

TEST(ShapeQuoteProperties, AStoppedStreamGivesTheFirstLines) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    testing::RandomQuotes random(seed);
    const std::vector<std::string> quote = random.Quote();
    const QuoteShape shape = random.Shape();
    const MessageLines all = ShapeQuote(QuoteLines(quote), shape, {});
    const std::size_t wanted = static_cast<std::size_t>(random.Below(5)) + 1;
    MessageLines taken;
    const bool ended = ShapeQuote(QuoteLines(quote), shape, {}, [&](std::string_view line) {
      taken.emplace_back(line);
      return taken.size() < wanted;
    });
    // The sink refuses at the line that fills wanted, even when it is the last one. With three
    // lines and wanted 3 the stream counts as stopped; with wanted 4 it ends by itself.
    EXPECT_EQ(ended, all.size() < wanted) << "seed " << seed;
    EXPECT_EQ(taken, MessageLines(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(
                                                                 std::min(wanted, all.size()))))
        << "seed " << seed;

    std::string text;
    // Even seeds end the lines with LF, odd ones with CR LF. The end after the last line must not
    // add an empty line.
    for (const std::string& line : quote) text += line + (seed % 2 == 0 ? "\n" : "\r\n");
    EXPECT_EQ(ShapeQuote(QuoteLines(text), shape, {}), all) << "seed " << seed;
  }
}

}  // namespace
}  // namespace parrotly

// SPDX-License-Identifier: MIT
#include "editor/marker_block.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace parrotly::editor {
namespace {

struct Field {
  // cppcheck-suppress unusedStructMember ; read by FieldOf
  std::string_view key;
};
constexpr std::array<Field, 2> kFields{{{"@FROM "}, {"@TO "}}};

TEST(MarkerBlock, MarkerLines) {
  EXPECT_TRUE(IsMarkerLine("@@PARROTLY", kMarkerOpening));
  EXPECT_TRUE(IsMarkerLine("@@END \t ", kMarkerClosing));
  EXPECT_FALSE(IsMarkerLine(" @@END", kMarkerClosing));
  EXPECT_FALSE(IsMarkerLine("@@END\r", kMarkerClosing));
  EXPECT_FALSE(IsMarkerLine("@@PARROTLY!", kMarkerOpening));
}

// Both front ends read a field the same way but for the blanks at a value's
// end: the mail readers' attribution may leave them where a name is missing,
// and are trimmed; MultiMail's values are taken as they are.
TEST(MarkerBlock, FieldOf) {
  struct Case {
    const char* line;
    EndBlanks blanks;
    std::optional<std::size_t> field;
    std::string value;
  };
  constexpr EndBlanks kKept = EndBlanks::kKept;
  constexpr EndBlanks kTrimmed = EndBlanks::kTrimmed;
  const std::vector<Case> cases = {
      {"@FROM Joe Ramirez", kKept, 0, "Joe Ramirez"},
      {"@TO Marta  ", kKept, 1, "Marta  "},
      {"@TO Marta  ", kTrimmed, 1, "Marta"},
      {"@TO", kKept, 1, ""},
      {"@TO \t", kTrimmed, 1, ""},
      {"@TO\t", kTrimmed, 1, ""},
      {"@TO\t", kKept, std::nullopt, ""},
      {"@TOM Jones", kKept, std::nullopt, ""},
      {"@SUBJ Seeds", kTrimmed, std::nullopt, ""},
      {"@FROM  two  blanks ", kTrimmed, 0, " two  blanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.blanks == kTrimmed ? " (trimmed)" : ""));
    std::string_view value;
    EXPECT_EQ(FieldOf(c.line, kFields, c.blanks, value), c.field);
    if (c.field) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(MarkerBlock, Malformed) {
  struct Parse {
    enum class Status { kNoMarker, kMarked, kMalformed };
    Status status = Status::kNoMarker;
    std::string problem;
  };
  const Parse parse = Malformed<Parse>("the marker has no @@END line");
  EXPECT_EQ(parse.status, Parse::Status::kMalformed);
  EXPECT_EQ(parse.problem, "the marker has no @@END line");
}

}  // namespace
}  // namespace parrotly::editor

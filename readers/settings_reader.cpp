// SPDX-License-Identifier: MIT
#include "readers/settings_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "console/cp437.h"
#include "console/string_rules.h"
#include "console/text_lines.h"
#include "console/visible_text.h"

namespace parrotly {

namespace {

constexpr std::string_view kBlanks = " \t";
// Narrower than this, a quote mark leaves no room for words.
constexpr int kMinWidth = 20;
constexpr int kMaxWidth = 999;

// The words of a list value, apart at blanks or commas.
std::vector<std::string> Words(std::string_view value) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : value) {
    if (c == ' ' || c == '\t' || c == ',') {
      // Separators in a row make no empty word: "origin, tagline" gives two words, though a comma
      // and a blank part them.
      if (!word.empty()) words.push_back(LowerCase(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(LowerCase(word));
  return words;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Names are kept in lower case, because FieldNamed lower-cases what it looks up.
struct FieldName {
  std::string_view name;
  // cppcheck-suppress unusedStructMember
  TemplateField field;
};
// Two names may lead to one field, as "area" and "group" do.
constexpr FieldName kFields[] = {
    {"from", TemplateField::kFrom},         {"to", TemplateField::kTo},
    {"subject", TemplateField::kSubject},   {"area", TemplateField::kArea},
    {"group", TemplateField::kArea},        {"first", TemplateField::kFirstName},
    {"initials", TemplateField::kInitials}, {"date", TemplateField::kDate},
    {"address", TemplateField::kAddress},
};

// The member pointer lets one loop in Key set whichever flag a word names.
struct TrimName {
  std::string_view name;
  bool QuoteTrims::*flag;
};
constexpr TrimName kTrims[] = {
    {"signature", &QuoteTrims::signature}, {"tearline", &QuoteTrims::tearline},
    {"origin", &QuoteTrims::origin},       {"tagline", &QuoteTrims::tagline},
    {"kludges", &QuoteTrims::kludges},     {"blank-end", &QuoteTrims::blank_end},
};

// A name's position here is its index in the hidden array, so the order must match that array's,
// and a name added here needs a flag there.
constexpr std::string_view kStyleNames[] = {"simple", "funny", "window", "none"};

// Plain ASCII for a character the reply's charset lacks: the letter without
// its accent, the typewriter's quote or dash, or "?".
std::string StandIn(char32_t c) {
  // U+00C0 to U+00FF, then U+0100 to U+017F; "?" where one letter will not
  // do (those follow in kWider).
  constexpr std::string_view kLatin1Letters =
      "AAAAAA?CEEEEIIIIDNOOOOOxOUUUUY??aaaaaa?ceeeeiiiidnooooo:ouuuuy?y";
  // Indexed by the character less 0x100: U+0160 is entry 0x60, an "S".
  constexpr std::string_view kExtendedA =
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlLlLlNnNnNnnNnOoOoOo??"
      "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  // The lookups below have no bounds check of their own; these sizes are what keeps every index of
  // the two ranges inside its table.
  static_assert(kLatin1Letters.size() == 0x40 && kExtendedA.size() == 0x80);
  struct Wider {
    char32_t c;
    std::string_view text;
  };
  constexpr Wider kWider[] = {
      {0xA9, "(C)"}, {0xAE, "(R)"},   {0xC6, "AE"},    {0xDE, "TH"},     {0xDF, "ss"},
      {0xE6, "ae"},  {0xFE, "th"},    {0x132, "IJ"},   {0x133, "ij"},    {0x152, "OE"},
      {0x153, "oe"}, {0x2026, "..."}, {0x20AC, "EUR"}, {0x2122, "(TM)"},
  };
  // Searched before the letter tables, so that U+00C6 becomes "AE" and not the "?" its place in
  // the table holds.
  for (const Wider& w : kWider) {
    if (w.c == c) return std::string(w.text);
  }
  char one = '?';
  if (c >= 0xC0 && c <= 0xFF) {
    // U+00E9 less 0xC0 is 0x29, which is "e".
    one = kLatin1Letters[c - 0xC0];
  } else if (c >= 0x100 && c <= 0x17F) {
    one = kExtendedA[c - 0x100];
  } else if (c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F) {
    one = ' ';
  } else if ((c >= 0x2018 && c <= 0x201B) || c == 0x2032) {
    one = '\'';
  } else if ((c >= 0x201C && c <= 0x201F) || c == 0x2033) {
    one = '"';
  } else if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212) {
    one = '-';
  } else if (c == 0x2022) {
    one = '*';
  }
  return std::string(1, one);
}

std::string CodePoint(char32_t c) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string digits;
  // Four digits up to U+FFFF and six above it: 0xE9 gives U+00E9, 0x1F600 gives U+01F600.
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) digits += kHex[(c >> shift) & 0xF];
  return "U+" + digits;
}

// Holds what carries over from line to line: the settings so far, the section being read and the
// problems. Lines must come in file order, then Finish once.
class Reader {
 public:
  // The file name and the target are not copied, so both must outlive the reader.
  Reader(std::string_view file, const TextTarget& target) : file_(file), target_(target) {}

  // Empty lines and lines starting with "#" are passed over. A "#" further on in a line is part of
  // the value, not a comment.
  void Line(int number, std::string_view raw) {
    number_ = number;
    // Emptied for each line, so a character is reported once a line, not once a file.
    told_.clear();
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[') {
      Section(line);
      return;
    }
    // Only the first "=" parts key and value: "header = a = b" has the value "a = b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      Problem("not a setting: \"key = value\" or [style NAME] expected");
      return;
    }
    const std::string key = LowerCase(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (key.empty()) {
      Problem("a setting needs a name before \"=\"");
    } else if (in_style_) {
      StyleKey(key, value);
    } else {
      Key(key, value);
    }
  }

  // Checks what can be judged only when all lines are read, then moves the result out, so the
  // reader is spent afterwards.
  SettingsRead Finish() {
    // The problem below belongs to no single line; with 0, ProblemLine leaves the line number out.
    number_ = 0;
    auto& hidden = read_.settings.reply.hidden;
    // Hiding all the built-in styles is allowed as long as at least one own style is left to pick.
    if (std::all_of(hidden.begin(), hidden.end(), [](bool h) { return h; }) &&
        read_.settings.reply.own_styles.empty()) {
      Problem("hide leaves no style to pick, so every built-in style is shown");
      hidden = {};
    }
    return std::move(read_);
  }

 private:
  void Problem(std::string why) {
    read_.problems.push_back({std::string(file_), number_, std::move(why)});
  }

  // Opens an own style, or marks the section as skipped. Either way in_style_ ends up true, so no
  // later line can return to the settings that stand before the first section.
  void Section(std::string_view line) {
    in_style_ = false;
    skipping_style_ = false;
    if (line.back() != ']') {
      Problem("a section ends with \"]\"");
      // Skipping while inside a style drops the lines below a bad section silently. Otherwise they
      // would be taken as global settings, or each would bring a problem of its own.
      skipping_style_ = true;
      in_style_ = true;
      return;
    }
    // The line starts with "[" and ends with "]", so it has at least two characters and the length
    // cannot go below zero.
    const std::string_view inside = Trimmed(line.substr(1, line.size() - 2));
    const auto blank = inside.find_first_of(kBlanks);
    // "[style My Own]" gives the kind "style" and the name "My Own": only the first blank parts
    // them. Without a blank the whole inside is the kind and the name stays empty.
    const std::string kind = LowerCase(inside.substr(0, blank));
    const std::string_view name =
        blank == std::string_view::npos ? std::string_view{} : Trimmed(inside.substr(blank));
    in_style_ = true;
    if (kind != "style") {
      Problem("unknown section " + Quoted(inside) + "; [style NAME] expected");
      skipping_style_ = true;
      return;
    }
    if (name.empty()) {
      Problem("a style needs a name: [style NAME]");
      skipping_style_ = true;
      return;
    }
    auto& styles = read_.settings.reply.own_styles;
    // The same name again: the later section counts, as a key given twice
    // takes its last value, and keeps the earlier one's key on the menu.
    const auto same = std::find(names_.begin(), names_.end(), LowerCase(name));
    if (same != names_.end()) {
      const auto at = static_cast<std::size_t>(same - names_.begin());
      Problem("a style named " + Quoted(name) + " is already given on line " +
              std::to_string(section_lines_[at]) + "; this one takes its place");
      // A fresh style takes the place, so header lines of the earlier section are dropped, not
      // added to.
      styles[at] = OwnStyle{.name = Recoded(name)};
      section_lines_[at] = number_;
      current_ = at;
      return;
    }
    // Tested after the search for the same name, so a repeated name is still taken when the menu
    // is full.
    if (styles.size() >= kMaxOwnStyles) {
      Problem("only four own styles fit on the menu; " + Quoted(name) + " is left out");
      skipping_style_ = true;
      return;
    }
    // The style, its name and its line are added together: the three lists share one index, which
    // the search above relies on.
    styles.push_back(OwnStyle{.name = Recoded(name)});
    names_.push_back(LowerCase(name));
    section_lines_.push_back(number_);
    current_ = styles.size() - 1;
  }

  // Takes one header line for the current style. Several header lines add up in file order, unlike
  // the global settings, where a later line replaces an earlier one.
  void StyleKey(const std::string& key, std::string_view value) {
    if (skipping_style_) return;
    if (key != "header") {
      // A global setting below a section is told apart from an unknown word, so the message can
      // say where it belongs.
      const bool global = key == "long-lines" || key == "width" || key == "trim" || key == "hide";
      Problem(global ? Quoted(key) + " belongs before the first [style] section"
                     : "unknown style setting " + Quoted(key) + "; header expected");
      return;
    }
    std::string why;
    std::vector<TemplatePiece> pieces = ReadTemplate(value, why);
    // A problem does not drop the line: the pieces still hold all of it, the unread part as plain
    // text.
    if (!why.empty()) Problem(why);
    for (TemplatePiece& piece : pieces) {
      // Done after the cutting, so braces and backslashes are looked for in the file's text and
      // not in the target's bytes.
      piece.text = Recoded(piece.text);
      for (std::string& text : piece.around) text = Recoded(text);
    }
    // current_ is a valid index here, as a section that set none has skipping_style_ on and
    // returned above.
    auto& header = read_.settings.reply.own_styles.at(current_).header;
    // Each header line is a line of the header, an empty one too.
    header.insert(header.end(), pieces.begin(), pieces.end());
    header.push_back({TemplateField::kLineEnd, {}});
  }

  // A text of the file, in UTF-8, as the target writes it.
  std::string Recoded(std::string_view text) {
    // The whole text is tested before anything is written, so one bad byte sends all of it to
    // NotUtf8 instead of leaving a mix.
    bool utf8 = true;
    for (std::size_t i = 0, length = 0; i < text.size() && utf8; i += length) {
      utf8 = DecodeUtf8(text.substr(i), length).has_value();
    }
    if (!utf8) return NotUtf8(text);
    // A target without an encoder takes the UTF-8 text unchanged.
    if (!target_.encode) return std::string(text);
    std::string out;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
      // Every character decoded in the test above, so the result can be used without a check; the
      // call also sets length for the loop's step.
      const char32_t c = *DecodeUtf8(text.substr(i), length);
      // ASCII is copied without asking the encoder, which Cp437Target and Latin1Target need:
      // theirs return nothing for it.
      if (c < 0x80) {
        out += static_cast<char>(c);
        continue;
      }
      if (const std::optional<std::string> there = target_.encode(c)) {
        out += *there;
        continue;
      }
      const std::string stand_in = StandIn(c);
      if (std::find(told_.begin(), told_.end(), c) == told_.end()) {
        told_.push_back(c);
        Problem(target_.name + " has no " + Quoted(text.substr(i, length)) + " (" + CodePoint(c) +
                "); " + Quoted(stand_in) + " stands in for it");
      }
      out += stand_in;
    }
    return out;
  }

  // A text that is no UTF-8: written in a charset of one byte a character
  // it keeps its bytes, as such files were written before; in UTF-8 each
  // byte that starts no character is "?", so that the reply stays UTF-8.
  std::string NotUtf8(std::string_view text) {
    // A header line is recoded piece by piece, so without this a line with several bad pieces
    // would be reported several times.
    const bool once = std::find(told_.begin(), told_.end(), kNotUtf8) == told_.end();
    if (once) told_.push_back(kNotUtf8);
    if (target_.charset != TextCharset::kUtf8) {
      if (once) Problem("not UTF-8; the text is taken as " + target_.name + " as it stands");
      return std::string(text);
    }
    if (once) Problem("not UTF-8; each byte that starts no character is written as \"?\"");
    std::string out;
    for (std::size_t i = 0, length = 0; i < text.size(); i += length) {
      const bool character = DecodeUtf8(text.substr(i), length).has_value();
      out += character ? text.substr(i, length) : "?";
    }
    return out;
  }

  // Sets one global setting. A bad long-lines or width leaves the value as it was, while trim and
  // hide start afresh and drop only the words they do not know.
  void Key(const std::string& key, std::string_view value) {
    Settings& s = read_.settings;
    if (key == "long-lines") {
      const std::string word = LowerCase(value);
      if (word == "cut" || word == "wrap" || word == "reflow") {
        s.reply.shape.long_lines = word == "cut"    ? LongLines::kCut
                                   : word == "wrap" ? LongLines::kWrap
                                                    : LongLines::kReflow;
        // Records that the file chose this itself, which the value alone cannot show when it
        // equals the default.
        s.long_lines_given = true;
      } else {
        Problem("long-lines is cut, wrap or reflow, not " + Quoted(value));
      }
    } else if (key == "width") {
      int width = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
      // The number must fill the whole value: "80x" stops the conversion at "x" and is refused, as
      // are an empty value and one too large for an int.
      if (error != std::errc{} || end != value.data() + value.size() || width < kMinWidth ||
          width > kMaxWidth) {
        Problem("width is a number from " + std::to_string(kMinWidth) + " to " +
                std::to_string(kMaxWidth) + ", not " + Quoted(value));
      } else {
        s.reply.shape.width = width;
      }
    } else if (key == "trim") {
      // Starting from no trims makes a later trim line replace an earlier one, and lets "none" or
      // an empty value switch them all off.
      QuoteTrims trims;
      for (const std::string& word : Words(value)) {
        // "none" adds nothing and cancels nothing: "none, origin" still trims the origin.
        if (word == "none") continue;
        bool known = false;
        for (const TrimName& t : kTrims) {
          // "all" matches every entry, so the loop runs on instead of stopping at the first match.
          if (word == t.name || word == "all") {
            trims.*t.flag = true;
            known = true;
          }
        }
        if (!known) {
          Problem(
              "trim takes signature, tearline, origin, tagline, kludges, blank-end, all or "
              "none, not " +
              Quoted(word));
        }
      }
      s.reply.shape.trims = trims;
    } else if (key == "hide") {
      // Collected apart and stored at the end, so a second hide line replaces the first. Here
      // "none" is the name of a style, not an empty list as it is for trim.
      std::array<bool, 4> hidden{};
      for (const std::string& word : Words(value)) {
        const auto* named = std::find(std::begin(kStyleNames), std::end(kStyleNames), word);
        if (named == std::end(kStyleNames)) {
          Problem("hide takes simple, funny, window or none, not " + Quoted(word));
        } else {
          hidden[static_cast<std::size_t>(named - std::begin(kStyleNames))] = true;
        }
      }
      s.reply.hidden = hidden;
    } else if (key == "header") {
      // Reached only before the first section, since later keys go to StyleKey.
      Problem("header belongs in a [style NAME] section");
    } else {
      Problem("unknown setting " + Quoted(key));
    }
  }

  // Stands in told_ for the problem of a text that is no UTF-8.
  static constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

  // A view, copied into each problem, so the result does not depend on the caller's text.
  std::string_view file_;
  const TextTarget& target_;
  SettingsRead read_;
  int number_ = 0;
  bool in_style_ = false;
  // Has a meaning only while in_style_ is true; StyleKey then ignores every key.
  bool skipping_style_ = false;
  // The own styles' names as the file spells them, lower-cased, and the
  // lines of their sections; the style the header lines go to.
  std::vector<std::string> names_;
  // Runs parallel to names_ and own_styles.
  std::vector<int> section_lines_;
  std::size_t current_ = 0;
  // What the line's problems have said of its characters already.
  std::vector<char32_t> told_;
};

}  // namespace

namespace {

// The entry points into the constant table, so it stays valid; null when the name is unknown.
// Upper and lower case are the same.
const FieldName* FieldNamed(std::string_view name) {
  const std::string lower = LowerCase(name);
  const auto* field = std::find_if(std::begin(kFields), std::end(kFields),
                                   [&](const FieldName& f) { return f.name == lower; });
  return field == std::end(kFields) ? nullptr : field;
}

// The piece in braces at text[start], "{name}" or "{name:text}", and in end
// where it stops; none, with why, when it is not one.
std::optional<TemplatePiece> BracePiece(std::string_view text, std::size_t start, std::size_t& end,
                                        std::string& why) {
  // Whichever comes first decides the form: "}" ends a plain field, ":" starts an optional piece.
  const auto stop = text.find_first_of(":}", start);
  if (stop == std::string_view::npos) {
    why = "unknown \"{\" without \"}\"";
    return std::nullopt;
  }
  const FieldName* field = FieldNamed(text.substr(start + 1, stop - start - 1));
  if (text[stop] == '}') {
    end = stop + 1;
    // The end is set before the name is judged, so the message can quote the braces whole.
    if (field == nullptr) why = "unknown field " + Quoted(text.substr(start, end - start));
    return field == nullptr ? std::nullopt : std::optional(TemplatePiece{field->field, {}});
  }
  // An optional piece: its texts, "%" for the value, up to the "}".
  TemplatePiece piece{field == nullptr ? TemplateField::kText : field->field, {}, {""}};
  std::size_t i = stop + 1;
  for (; i < text.size() && text[i] != '}'; ++i) {
    const char c = text[i];
    // The zero at the end of the text matches none of the pairs below, so a last lone character is
    // handled as itself.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '%' && next == '%') {
      piece.around.back() += '%';
      // Steps over the second character of the pair; the loop steps over the first.
      ++i;
    } else if (c == '%') {
      piece.around.emplace_back();
    } else if (c == '\\' && (next == '}' || next == '\\')) {
      piece.around.back() += next;
      ++i;
    } else if (c == '{' && next == '{') {
      piece.around.back() += '{';
      ++i;
    } else if (c == '{' || (c == '\\' && next == 'n')) {
      // Tested after the "{{" pair, so only a single "{" is refused. At the text's end substr
      // shortens the quoted part by itself.
      why = Quoted(text.substr(start, i + 2 - start)) +
            ": an optional piece holds text and %, no other field and no line end";
      return std::nullopt;
    } else {
      piece.around.back() += c;
    }
  }
  // The loop stops at "}" or at the end of the text; the end means the brace was not closed.
  if (i == text.size()) {
    why = "unknown \"{\" without \"}\"";
    return std::nullopt;
  }
  end = i + 1;
  // Judged only now, so that the message shows the piece up to its "}".
  if (field == nullptr) {
    why = "unknown field " + Quoted(text.substr(start, end - start));
    return std::nullopt;
  }
  return piece;
}

}  // namespace

// Cuts a header text into pieces in one pass. "Hi {first},\n" becomes the text "Hi ", the first
// name, the text "," and a line end. why must come in empty: it keeps the first problem found and
// is left alone when there is none.
std::vector<TemplatePiece> ReadTemplate(std::string_view text, std::string& why) {
  std::vector<TemplatePiece> pieces;
  // Text next to text joins one piece, so escapes and refused braces do not split a run of words.
  const auto add_text = [&](std::string_view part) {
    if (part.empty()) return;
    if (pieces.empty() || pieces.back().field != TemplateField::kText) {
      pieces.push_back({TemplateField::kText, {}});
    }
    pieces.back().text += part;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Only "\n" and "\\" are escapes; a backslash before another character is kept as text by the
    // last branch.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      if (text[i + 1] == 'n') {
        pieces.push_back({TemplateField::kLineEnd, {}});
      } else {
        add_text("\\");
      }
      i += 2;
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      add_text("{");
      i += 2;
    } else if (c == '{') {
      std::size_t end = i + 1;
      std::string unread;
      if (std::optional<TemplatePiece> piece = BracePiece(text, i, end, unread)) {
        pieces.push_back(std::move(*piece));
        i = end;
      } else {
        // The first problem is told; the "{" is text and reading goes on.
        if (why.empty()) why = unread + "; it is written as it stands";
        // Only the brace is used up, so what follows is read anew. With "{foo}" the rest joins it
        // and the text comes out as it was written.
        add_text("{");
        ++i;
      }
    } else {
      // The search starts one further on, so at least one character is taken even when this one is
      // a backslash, and the loop cannot stand still.
      const auto next = text.find_first_of("\\{", i + 1);
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      add_text(text.substr(i, end - i));
      i = end;
    }
  }
  return pieces;
}

TextTarget Cp437Target() {
  return {.charset = TextCharset::kCp437,
          .name = "code page 437",
          .encode = [](char32_t c) -> std::optional<std::string> {
            // Its glyphs in the control codes (a smiley, a note) would act
            // in a file as the controls they are.
            const std::optional<std::uint8_t> code = Cp437FromUnicode(c);
            // Returning nothing sends the character to StandIn. Recoded copies real ASCII before
            // it asks, so no plain letter is refused here.
            if (!code || *code < 0x80) return std::nullopt;
            return std::string(1, static_cast<char>(*code));
          }};
}

TextTarget Latin1Target() {
  return {.charset = TextCharset::kLatin1,
          .name = "Latin-1",
          .encode = [](char32_t c) -> std::optional<std::string> {
            // U+0080 to U+009F are controls, no characters.
            if (c < 0xA0 || c > 0xFF) return std::nullopt;
            // In this range the byte has the same number as the character: U+00E9 is the byte
            // 0xE9.
            return std::string(1, static_cast<char>(c));
          }};
}

// Lines may end in CR, LF or CR LF, even mixed in one file. Empty lines are counted too, so the
// numbers in the problems match the file.
SettingsRead ReadSettings(std::string_view bytes, std::string_view file, const TextTarget& target) {
  bytes = WithoutByteOrderMark(bytes);
  Reader reader(file, target);
  int number = 0;
  while (!bytes.empty()) {
    const auto end = bytes.find_first_of("\r\n");
    ++number;
    // Without a line end the length is npos, which takes all that is left as the last line.
    reader.Line(number, bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    // CR LF is one line end; taken as two it would double the line numbers.
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    bytes.remove_prefix(next);
  }
  SettingsRead read = reader.Finish();
  read.settings.from_file = true;
  // The texts were put into this charset while reading, so each style carries it along.
  for (OwnStyle& style : read.settings.reply.own_styles) style.charset = target.charset;
  return read;
}

std::string ProblemLine(std::string_view program, const SettingsProblem& problem) {
  std::string text = problem.file;
  if (problem.line > 0) text += ":" + std::to_string(problem.line);
  text += ": ";
  text += problem.why;
  return MessageLine(program, text);
}

}  // namespace parrotly

#include "readers/settings_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "console/text_lines.h"
#include "console/visible_text.h"

namespace parrotly {

namespace {

constexpr std::string_view kBlanks = " \t";
// Narrower than this, a quote mark leaves no room for words.
constexpr int kMinWidth = 20;
constexpr int kMaxWidth = 999;

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// The words of a list value, apart at blanks or commas.
std::vector<std::string> Words(std::string_view value) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : value) {
    if (c == ' ' || c == '\t' || c == ',') {
      if (!word.empty()) words.push_back(Lower(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(Lower(word));
  return words;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

struct FieldName {
  std::string_view name;
  // cppcheck-suppress unusedStructMember
  TemplateField field;
};
constexpr FieldName kFields[] = {
    {"from", TemplateField::kFrom},         {"to", TemplateField::kTo},
    {"subject", TemplateField::kSubject},   {"area", TemplateField::kArea},
    {"group", TemplateField::kArea},        {"first", TemplateField::kFirstName},
    {"initials", TemplateField::kInitials}, {"date", TemplateField::kDate},
    {"address", TemplateField::kAddress},
};

struct TrimName {
  std::string_view name;
  bool QuoteTrims::*flag;
};
constexpr TrimName kTrims[] = {
    {"signature", &QuoteTrims::signature}, {"tearline", &QuoteTrims::tearline},
    {"origin", &QuoteTrims::origin},       {"tagline", &QuoteTrims::tagline},
    {"kludges", &QuoteTrims::kludges},     {"blank-end", &QuoteTrims::blank_end},
};

constexpr std::string_view kStyleNames[] = {"simple", "funny", "window", "none"};

class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  void Line(int number, std::string_view raw) {
    number_ = number;
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') return;
    if (line.front() == '[') {
      Section(line);
      return;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      Problem("not a setting: \"key = value\" or [style NAME] expected");
      return;
    }
    const std::string key = Lower(Trimmed(line.substr(0, equals)));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (key.empty()) {
      Problem("a setting needs a name before \"=\"");
    } else if (in_style_) {
      StyleKey(key, value);
    } else {
      Key(key, value);
    }
  }

  SettingsRead Finish() {
    number_ = 0;
    auto& hidden = read_.settings.reply.hidden;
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

  void Section(std::string_view line) {
    in_style_ = false;
    skipping_style_ = false;
    if (line.back() != ']') {
      Problem("a section ends with \"]\"");
      skipping_style_ = true;
      in_style_ = true;
      return;
    }
    const std::string_view inside = Trimmed(line.substr(1, line.size() - 2));
    const auto blank = inside.find_first_of(kBlanks);
    const std::string kind = Lower(inside.substr(0, blank));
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
    const bool taken = std::any_of(styles.begin(), styles.end(),
                                   [&](const OwnStyle& s) { return Lower(s.name) == Lower(name); });
    if (taken) {
      Problem("a style named " + Quoted(name) + " is already given; this one is left out");
      skipping_style_ = true;
      return;
    }
    if (styles.size() >= kMaxOwnStyles) {
      Problem("only four own styles fit on the menu; " + Quoted(name) + " is left out");
      skipping_style_ = true;
      return;
    }
    styles.push_back(OwnStyle{.name = std::string(name)});
    header_lines_ = 0;
  }

  void StyleKey(const std::string& key, std::string_view value) {
    if (skipping_style_) return;
    if (key != "header") {
      const bool global = key == "long-lines" || key == "width" || key == "trim" || key == "hide";
      Problem(global ? Quoted(key) + " belongs before the first [style] section"
                     : "unknown style setting " + Quoted(key) + "; header expected");
      return;
    }
    std::string why;
    std::vector<TemplatePiece> pieces = ReadTemplate(value, why);
    if (!why.empty()) Problem(why);
    auto& header = read_.settings.reply.own_styles.back().header;
    // Each header line is a line of the header.
    if (header_lines_++ > 0) header.push_back({TemplateField::kLineEnd, {}});
    header.insert(header.end(), pieces.begin(), pieces.end());
  }

  void Key(const std::string& key, std::string_view value) {
    Settings& s = read_.settings;
    if (key == "long-lines") {
      const std::string word = Lower(value);
      if (word == "cut" || word == "wrap" || word == "reflow") {
        s.reply.shape.long_lines = word == "cut"    ? LongLines::kCut
                                   : word == "wrap" ? LongLines::kWrap
                                                    : LongLines::kReflow;
        s.long_lines_given = true;
      } else {
        Problem("long-lines is cut, wrap or reflow, not " + Quoted(value));
      }
    } else if (key == "width") {
      int width = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
      if (error != std::errc{} || end != value.data() + value.size() || width < kMinWidth ||
          width > kMaxWidth) {
        Problem("width is a number from " + std::to_string(kMinWidth) + " to " +
                std::to_string(kMaxWidth) + ", not " + Quoted(value));
      } else {
        s.reply.shape.width = width;
      }
    } else if (key == "trim") {
      QuoteTrims trims;
      for (const std::string& word : Words(value)) {
        if (word == "none") continue;
        bool known = false;
        for (const TrimName& t : kTrims) {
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
      Problem("header belongs in a [style NAME] section");
    } else {
      Problem("unknown setting " + Quoted(key));
    }
  }

  std::string_view file_;
  SettingsRead read_;
  int number_ = 0;
  bool in_style_ = false;
  bool skipping_style_ = false;
  int header_lines_ = 0;
};

}  // namespace

std::vector<TemplatePiece> ReadTemplate(std::string_view text, std::string& why) {
  std::vector<TemplatePiece> pieces;
  const auto add_text = [&](std::string_view part) {
    if (part.empty()) return;
    if (pieces.empty() || pieces.back().field != TemplateField::kText) {
      pieces.push_back({TemplateField::kText, {}});
    }
    pieces.back().text += part;
  };
  const auto unknown = [&](std::string_view what) {
    if (why.empty()) why = "unknown " + std::string(what) + "; it is written as it stands";
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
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
      const auto close = text.find('}', i);
      const std::string name = close == std::string_view::npos
                                   ? std::string()
                                   : Lower(text.substr(i + 1, close - i - 1));
      const auto* field = std::find_if(std::begin(kFields), std::end(kFields),
                                       [&](const FieldName& f) { return f.name == name; });
      if (close == std::string_view::npos || field == std::end(kFields)) {
        unknown(close == std::string_view::npos ? "\"{\" without \"}\""
                                                : "field " + Quoted(text.substr(i, close - i + 1)));
        add_text("{");
        ++i;
      } else {
        pieces.push_back({field->field, {}});
        i = close + 1;
      }
    } else {
      const auto next = text.find_first_of("\\{", i + 1);
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      add_text(text.substr(i, end - i));
      i = end;
    }
  }
  return pieces;
}

SettingsRead ReadSettings(std::string_view bytes, std::string_view file) {
  bytes = WithoutByteOrderMark(bytes);
  Reader reader(file);
  int number = 0;
  while (!bytes.empty()) {
    const auto end = bytes.find_first_of("\r\n");
    ++number;
    reader.Line(number, bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    std::size_t next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n') ++next;
    bytes.remove_prefix(next);
  }
  SettingsRead read = reader.Finish();
  read.settings.from_file = true;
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

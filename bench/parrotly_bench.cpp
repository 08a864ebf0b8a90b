// SPDX-License-Identifier: MIT
// Measures build/parrotly on this machine and prints one table: the wall time
// of a whole scripted run against cp and sed, its peak memory, the bytes it
// sends to the terminal for each screen of the 5, 2, n, 3, y path against a
// plain full redraw of the same screens, its CPU time while the menu waits,
// the time to scan a 100 MB configuration, and the quote engine in-process
// against fmt and par on the same quote.
//
//   parrotly_bench PARROTLY [RUNS [PACKAGE_BUILD]]
//
// PACKAGE_BUILD is a build folder of the programs made as the Debian package
// makes them; their first frame is timed beside this build's.
//
// The program runs on the tests' pseudo-terminal of 80 by 25
// (tests/support/pty_terminal.h), which reads all it writes; keys come from a
// pipe or are typed on the terminal. Figures only: nothing here passes or
// fails.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/text_files.h"
#include "driver/main_sequence.h"
#include "posix/host_file_system.h"
#include "posix/terminal_display.h"
#include "posix/terminfo.h"
#include "quoting/quote_shape.h"
#include "tests/support/fake_console.h"
#include "tests/support/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

using parrotly::testing::PtyOptions;
using parrotly::testing::PtyTerminal;

// The program on the rig's terminal in the bench's directory.
PtyOptions On(const std::string& program, const std::vector<std::string>& args,
              const fs::path& directory, const std::string& term = "xterm-256color") {
  return PtyOptions()
      .Binary(program)
      .Arguments(args)
      .In(directory)
      .Env("TERM", term)
      .EndWakesAtOnce();
}

// Reads what the program writes until it has written something new and
// waits for a key in poll() again, or ends.
void WaitUntilIdle(PtyTerminal& t) {
  const std::size_t before = t.bytes_written();
  t.WaitUntil([&] { return t.bytes_written() > before && t.WaitingInPoll(); });
}

// A program found on PATH, as the shell would run it.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  throw std::runtime_error(name + " is not on PATH");
}

// A work directory with the usual setting and a 200-line message.
class Bench {
 public:
  explicit Bench(std::string parrotly) : parrotly_(std::move(parrotly)) {
    std::string pattern = (fs::temp_directory_path() / "pbXXXXXX").string();
    Require(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    dir_ = pattern;
    Write("CONFIG.OLX", "[Olx]\r\nQuotedFile = OLD.MSG\r\nReplyFile = NEW.MSG\r\n");
    Write("HEADER.DAT", "1\r\nPolly Perch\r\nCaptain Flint\r\nCrackers\r\n");
    std::string message;
    for (int i = 1; i <= 200; ++i) {
      message += "Line " + std::to_string(i) +
                 " of the message being answered, as long as a usual line of mail is.\r\n";
    }
    Write("OLD.MSG", message);
  }
  ~Bench() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  const fs::path& dir() const { return dir_; }
  const std::string& parrotly() const { return parrotly_; }

 private:
  std::string parrotly_;
  fs::path dir_;
};

struct RunFigures {
  double wall = 0;
  long peak_kib = 0;         // the highest of the runs
  long median_peak_kib = 0;  // the kernel's count jitters by some 200 KiB from run to run
};

// The wall time of a run on the rig, from the start to its end.
RunFigures Ended(PtyTerminal& t) {
  if (!t.WaitForExit(std::chrono::minutes(5))) throw std::runtime_error("a run did not end");
  return {Seconds(t.ended_at() - t.started_at()), t.peak_kib()};
}

// One whole run: keys from a pipe, the screen on the terminal.
RunFigures ScriptedRun(const Bench& bench, const std::vector<std::string>& args,
                       const std::string& keys) {
  PtyTerminal t(On(bench.parrotly(), args, bench.dir()).StdinPiped());
  t.Type(keys);
  t.CloseInput();
  return Ended(t);
}

// A tool with its output to a pipe.
RunFigures PlainRun(const Bench& bench, const std::vector<std::string>& argv) {
  PtyTerminal t(On(OnPath(argv[0]), {argv.begin() + 1, argv.end()}, bench.dir()).StdoutPiped());
  return Ended(t);
}

template <typename F>
RunFigures MedianOf(int runs, F run) {
  std::vector<double> walls;
  std::vector<double> peaks;
  run();  // warm the caches
  for (int i = 0; i < runs; ++i) {
    const RunFigures f = run();
    walls.push_back(f.wall);
    peaks.push_back(static_cast<double>(f.peak_kib));
  }
  return {Median(walls), static_cast<long>(*std::max_element(peaks.begin(), peaks.end())),
          static_cast<long>(Median(peaks))};
}

// Renders the model's frames as the terminal display does, and each one again
// on a fresh renderer: what a plain full redraw of that screen costs.
class TwoWayDisplay : public parrotly::Display {
 public:
  void Present(const parrotly::TextScreen& screen) override {
    const auto frame = parrotly::Frame::Of(screen);
    std::string diff;
    std::string full;
    renderer_.Render(frame, {}, diff);
    parrotly::FrameRenderer fresh(Xterm());
    fresh.Render(frame, {}, full);
    diffs.push_back(diff.size());
    fulls.push_back(full.size());
  }
  void Beep() override {}
  std::vector<std::size_t> diffs;
  std::vector<std::size_t> fulls;

 private:
  // What xterm-256color's entry says, as the program reads it.
  static parrotly::TerminalTraits Xterm() { return parrotly::XtermTraits(); }
  parrotly::FrameRenderer renderer_{Xterm()};
};

class NoOutput : public parrotly::StandardOutput {
 public:
  void Write(std::string_view) override {}
};

// The full redraw of each screen of the path, from the model in-process.
std::vector<std::size_t> FullRedraws(const Bench& bench, const std::vector<std::string>& keys) {
  TwoWayDisplay display;
  parrotly::testing::ScriptedKeyboard keyboard;
  for (const auto& k : keys) keyboard.ThenType(k);
  parrotly::HostFileSystem host("/", bench.dir());
  parrotly::TextFiles files(host);
  parrotly::TextScreen screen(display, keyboard);
  NoOutput out;
  const parrotly::RunDevices devices{.screen = screen, .files = files, .standard_output = out};
  parrotly::RunMainSequence(devices, "CONFIG.OLX");
  return display.fulls;
}

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", seconds * 1000);
  return text;
}

std::string Microseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f µs", seconds * 1e6);
  return text;
}

std::string Mib(long kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f MiB", static_cast<double>(kib) / 1024);
  return text;
}

std::string Ratio(double a, double b) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", a / b);
  return text;
}

struct Row {
  std::string what, parrotly, baseline, ratio, target, met;
};

void PrintTable(const std::vector<Row>& rows) {
  std::size_t w[6] = {7, 8, 8, 5, 6, 3};
  const auto widths = [&](const Row& r) {
    const std::string* cells[6] = {&r.what, &r.parrotly, &r.baseline, &r.ratio, &r.target, &r.met};
    for (int i = 0; i < 6; ++i) {
      // Count characters, not bytes (the table holds a few UTF-8 signs).
      std::size_t n = 0;
      for (unsigned char c : *cells[i]) n += (c & 0xc0) != 0x80;
      w[i] = std::max(w[i], n);
    }
  };
  const Row head{"Measure", "Parrotly", "Baseline", "Ratio", "Target", "Met"};
  widths(head);
  for (const Row& r : rows) widths(r);
  const auto print = [&](const Row& r) {
    const std::string* cells[6] = {&r.what, &r.parrotly, &r.baseline, &r.ratio, &r.target, &r.met};
    std::printf("|");
    for (int i = 0; i < 6; ++i) {
      std::size_t n = 0;
      for (unsigned char c : *cells[i]) n += (c & 0xc0) != 0x80;
      std::printf(" %s%s |", cells[i]->c_str(), std::string(w[i] - n, ' ').c_str());
    }
    std::printf("\n");
  };
  print(head);
  std::printf("|");
  for (std::size_t width : w) std::printf("%s|", std::string(width + 2, '-').c_str());
  std::printf("\n");
  for (const Row& r : rows) print(r);
}

const char* Met(bool met) {
  return met ? "yes" : "NO";
}

// A tool's wall time on a file, its standard input from it (or the file named
// on its command line) and its output thrown away; in peak_kib its max RSS.
RunFigures ToolOn(const std::vector<std::string>& argv, const fs::path& input) {
  // Forked while the bench holds little: the child's max RSS counts the
  // pages it shares with the bench until its exec.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  Require(pid >= 0, "fork");
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(127);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  Require(::wait4(pid, &status, 0, &usage) == pid, "wait4");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(argv[0] + " failed on " + input.string());
  }
  return {Seconds(Clock::now() - start), usage.ru_maxrss};
}

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(key + ":")) return std::atol(line.c_str() + key.size() + 1);
  }
  return 0;
}

// The quote engine on a block of text, every line to a sink that counts it.
double ShapeOnce(const std::string& text, const parrotly::QuoteShape& shape) {
  std::size_t bytes = 0;
  const auto start = Clock::now();
  parrotly::ShapeQuote(parrotly::QuoteLines(text), shape, {}, [&](std::string_view line) {
    bytes += line.size() + 1;
    return true;
  });
  const double seconds = Seconds(Clock::now() - start);
  if (bytes == 0) throw std::runtime_error("the engine shaped nothing");
  return seconds;
}

// A quote as a reader hands it over: paragraphs of running text wrapped at
// 75 columns after "> ", blank lines between them, about bytes long.
std::string PrewrappedQuote(std::size_t bytes) {
  static const char* const kWords[] = {"the",    "flock", "on",    "my",     "balcony", "eats",
                                       "seeds",  "once",  "frost", "sets",   "in,",     "and",
                                       "millet", "with",  "dried", "fruit.", "Parrots", "like"};
  std::string text;
  std::string line = "> ";
  std::size_t n = 0;
  while (text.size() < bytes) {
    const std::string word = kWords[(n * 7 + n / 5) % std::size(kWords)];
    ++n;
    if (line.size() + 1 + word.size() > 75) {
      text += line + "\n";
      line = "> ";
      if (n % 97 == 0) text += ">\n";
    }
    line += (line.size() > 2 ? " " : "") + word;
  }
  return text + line + "\n";
}

void ShapingRows(std::vector<Row>& rows, int runs) {
  constexpr std::size_t kMib = 1 << 20;
  const parrotly::QuoteShape wrap{.long_lines = parrotly::LongLines::kWrap, .width = 70};
  const parrotly::QuoteShape reflow{.long_lines = parrotly::LongLines::kReflow, .width = 70};
  const parrotly::QuoteShape trims{
      .long_lines = parrotly::LongLines::kReflow,
      .width = 70,
      .trims = {.signature = true, .tearline = true, .origin = true, .blank_end = true}};

  // Per MiB of a pre-wrapped quote, against fmt and par on the same file.
  // The tools run while the bench holds little, since their max RSS counts
  // what they shared with it before their exec; the quote is read back after.
  std::string pattern = (fs::temp_directory_path() / "pbqXXXXXX").string();
  Require(::mkstemp(pattern.data()) >= 0, "mkstemp");
  const fs::path file = pattern;
  std::ofstream(file, std::ios::binary) << PrewrappedQuote(16 * kMib);
  const double mibs = static_cast<double>(fs::file_size(file)) / kMib;
  const auto tool = [&](const std::vector<std::string>& argv) {
    return MedianOf(std::max(3, runs / 4), [&] { return ToolOn(argv, file); });
  };
  const RunFigures fmt = tool({"fmt", "-w", "75", "-p", "> "});
  const RunFigures par = tool({"par", "75"});
  std::ifstream in(file, std::ios::binary);
  const std::string quote{std::istreambuf_iterator<char>(in), {}};
  const auto median = [&](const parrotly::QuoteShape& shape) {
    std::vector<double> times;
    ShapeOnce(quote, shape);
    for (int i = 0; i < std::max(3, runs / 4); ++i) times.push_back(ShapeOnce(quote, shape));
    return Median(times) / mibs;
  };
  const double fmt_mib = fmt.wall / mibs;
  const double par_mib = par.wall / mibs;
  const std::string over = " (" + std::to_string(static_cast<int>(mibs)) + " MiB quote)";
  const double wrapped = median(wrap);
  rows.push_back({"Shaping a quote wrapped at 75, wrap at 70, per MiB" + over, Ms(wrapped),
                  "fmt " + Ms(fmt_mib), Ratio(wrapped, fmt_mib), "≤ fmt", Met(wrapped <= fmt_mib)});
  const double reflowed = median(reflow);
  rows.push_back({"  reflow at 70, per MiB", Ms(reflowed), "fmt " + Ms(fmt_mib),
                  Ratio(reflowed, fmt_mib), "≤ fmt", Met(reflowed <= fmt_mib)});
  rows.push_back({"  the same against par 75", Ms(reflowed), "par " + Ms(par_mib),
                  Ratio(reflowed, par_mib), "", ""});
  const double trimmed = median(trims);
  rows.push_back({"  reflow with the trims of the sample, per MiB", Ms(trimmed),
                  "fmt " + Ms(fmt_mib), Ratio(trimmed, fmt_mib), "≤ fmt", Met(trimmed <= fmt_mib)});

  // One quoted line of 1 MB, a word a time: linear, not quadratic.
  std::string one = "> ";
  while (one.size() < 1000000) one += "word ";
  for (const auto& [name, shape] : {std::pair{"wrap", wrap}, std::pair{"reflow", reflow}}) {
    std::vector<double> times;
    for (int i = 0; i < std::max(3, runs / 4); ++i) times.push_back(ShapeOnce(one, shape));
    const double t = Median(times);
    rows.push_back({std::string("One quoted line of 1 MB, ") + name + " at 70", Ms(t), "", "",
                    "< 100 ms", Met(t < 0.100)});
  }

  // The engine's own memory while it streams the quote: the peak above what
  // the process held with the file read in.
  {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKib("VmRSS");
    ShapeOnce(quote, trims);
    const long peak = StatusKib("VmHWM") - before;
    rows.push_back({"Peak memory of streaming the quote, above the file held" + over,
                    std::to_string(std::max(0L, peak)) + " KiB", "fmt " + Mib(fmt.median_peak_kib),
                    "", "< 4 MiB", Met(peak < 4L * 1024)});
  }
  std::error_code ignored;
  fs::remove(file, ignored);
}

// A reply of about `bytes` bytes for parrotly-mail, written line by line (a
// reply held whole would stay in the bench's heap, which a forked run counts
// as its own): a marker, then quoted lines of mail, then a signature.
void MailReply(std::ostream& out, std::size_t bytes) {
  const std::string head = "@@PARROTLY\n@FROM Joe Ramirez\n@TO Marta\n@SUBJ Parrots\n@@END\n\n";
  const std::string line =
      "> They like sunflower seeds best, but I mix in millet and dried fruit.\n";
  out << head;
  for (std::size_t size = head.size(); size + line.size() <= bytes; size += line.size())
    out << line;
  out << "\n-- \nMarta\n";
}

// The same for parrotly-mm: MultiMail's marker and its quoted lines, in
// Latin-1 (a character past ASCII in each), which the editor gets in UTF-8.
void MultiMailReply(std::ostream& out, std::size_t bytes) {
  const std::string head =
      "@@PARROTLY\n@FROM Joe Ramirez\n@TO Marta\n@SUBJ Parrots\n@AREA Main\n@@END\n\n";
  const std::string line =
      " JR> They like sunflower seeds best, but I mix in millet and dried fruit, caf\xe9.\n";
  out << head;
  for (std::size_t size = head.size(); size + line.size() <= bytes; size += line.size())
    out << line;
}

// One run of a front end on the reply in a UTF-8 locale, Simple picked, the
// editor true(1): the first frame's time (start to its last byte), the CPU
// time used by then and the run's peak memory. settings: a settings file's
// text, or none.
struct FrontEndFigures {
  double first_frame = 0;
  double cpu_at_frame = 0;
  long peak_kib = 0;
};
FrontEndFigures FrontEndRun(const std::string& program, const fs::path& dir, const fs::path& reply,
                            const std::string& settings) {
  std::ofstream(dir / "settings.conf", std::ios::binary | std::ios::trunc) << settings;
  fs::copy_file(reply, dir / "reply.txt", fs::copy_options::overwrite_existing);
  PtyTerminal t(On(program, {"reply.txt"}, dir)
                    .Env("LC_ALL", "C.UTF-8")
                    .Env("EDITOR", "true")
                    .Env("VISUAL", "")
                    .Env("HOME", dir.string())
                    .Env("MMAIL", dir.string())
                    .Env("XDG_CONFIG_HOME", dir.string())
                    .Env("PARROTLY_SETTINGS", settings.empty() ? "" : "settings.conf"));
  WaitUntilIdle(t);
  const double frame = Seconds(t.last_output_at() - t.started_at());
  const double cpu = t.CpuSeconds();
  t.Type("1");
  if (!t.WaitForExit(std::chrono::minutes(5))) throw std::runtime_error("a run did not end");
  return {frame, cpu, t.peak_kib()};
}

// A front end's first frame and peak memory by the reply's size, without
// and with settings that shape the quote; the sizes take turns, so that all
// see the same load of the machine.
void MeasureFrontEnd(const std::string& name, const std::string& program,
                     void (*write_reply)(std::ostream&, std::size_t), const fs::path& dir, int runs,
                     std::vector<Row>& rows) {
  struct Size {
    const char* name;
    fs::path reply;  // on disk only: a run forked from a bench holding it would count it
    std::size_t bytes;
    std::vector<double> frames[2];
    std::vector<double> cpu;  // without settings
    std::vector<double> peaks[2];
  };
  std::vector<Size> sizes;
  for (const auto& [size_name, bytes] : {std::pair<const char*, std::size_t>{"10 KB", 10000},
                                         {"1 MiB", std::size_t{1} << 20},
                                         {"4 MB", 4000000}}) {
    const fs::path file = dir / (name + "-" + std::to_string(bytes) + ".txt");
    {
      std::ofstream out(file, std::ios::binary);
      write_reply(out, bytes);
    }
    sizes.push_back({size_name, file, fs::file_size(file), {}, {}, {}});
  }
  const std::string settings[2] = {"", "long-lines = wrap\ntrim = all\n"};
  const int front_end_runs = std::max(5, runs / 2);
  for (int i = 0; i <= front_end_runs; ++i) {
    for (Size& size : sizes) {
      for (int s = 0; s < 2; ++s) {
        const FrontEndFigures f = FrontEndRun(program, dir, size.reply, settings[s]);
        if (i == 0) continue;  // warms the caches
        size.frames[s].push_back(f.first_frame);
        if (s == 0) size.cpu.push_back(f.cpu_at_frame);
        size.peaks[s].push_back(static_cast<double>(f.peak_kib));
      }
    }
  }
  fs::remove(dir / "reply.txt");
  fs::remove(dir / "settings.conf");
  for (const Size& size : sizes) fs::remove(size.reply);
  const double small = Median(sizes[0].frames[0]);
  const double small_cpu = Median(sizes[0].cpu);
  for (const Size& size : sizes) {
    const double frame = Median(size.frames[0]);
    const long file_kib = static_cast<long>(size.bytes / 1024);
    const long peak = static_cast<long>(Median(size.peaks[0]));
    const long shaped_peak = static_cast<long>(Median(size.peaks[1]));
    rows.push_back({name + ", " + size.name + " reply: first frame (median of " +
                        std::to_string(front_end_runs) + ")",
                    Ms(frame), "10 KB " + Ms(small), Ratio(frame, small), "≤ 10 KB's",
                    Met(frame <= small)});
    rows.push_back({"  the same with long-lines = wrap, trim = all", Ms(Median(size.frames[1])), "",
                    "", "", ""});
    const double cpu = Median(size.cpu);
    rows.push_back({"  CPU time used up to the first frame (median)", Ms(cpu),
                    "10 KB " + Ms(small_cpu), Ratio(cpu, small_cpu), "", ""});
    rows.push_back({"  peak memory of the whole run, Simple (median)", Mib(peak),
                    "file " + Mib(file_kib), "", "< 4 MiB + the file",
                    Met(peak < 4L * 1024 + file_kib)});
    rows.push_back({"  the same with long-lines = wrap, trim = all", Mib(shaped_peak), "", "",
                    "< 4 MiB + the file", Met(shaped_peak < 4L * 1024 + file_kib)});
  }
}

int Measure(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parrotly_bench PARROTLY [RUNS [PACKAGE_BUILD]]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 21;
  Bench bench(fs::absolute(argv[1]).string());
  std::vector<Row> rows;

  // The whole scripted run against cp and sed over the same message.
  const RunFigures run = MedianOf(runs, [&] { return ScriptedRun(bench, {"CONFIG.OLX"}, "1"); });
  const RunFigures cp = MedianOf(runs, [&] {
    return PlainRun(bench, {"cp", "OLD.MSG", "COPY.MSG"});
  });
  const RunFigures sed = MedianOf(runs, [&] {
    return PlainRun(bench, {"sed", "s/^/> /", "OLD.MSG"});
  });
  rows.push_back(
      {"Whole run, 200 lines, Simple, keys piped (median of " + std::to_string(runs) + ")",
       Ms(run.wall), "cp " + Ms(cp.wall), Ratio(run.wall, cp.wall), "≤ 3x cp",
       Met(run.wall <= 3 * cp.wall)});
  rows.push_back({"  the same against sed prefixing every line", Ms(run.wall),
                  "sed " + Ms(sed.wall), Ratio(run.wall, sed.wall), "", ""});
  rows.push_back(
      {"Peak memory of that run (max RSS, median; highest " + Mib(run.peak_kib) + ")",
       Mib(run.median_peak_kib), "cp " + Mib(cp.median_peak_kib),
       Ratio(static_cast<double>(run.median_peak_kib), static_cast<double>(cp.median_peak_kib)),
       "< 4 MiB", Met(run.median_peak_kib < 4L * 1024)});

  // Bytes to the terminal on the 5, 2, n, 3, y path, typed on the terminal.
  const std::vector<std::string> path{"5", "2", "n", "3", "y"};
  std::vector<std::size_t> sent;
  {
    PtyTerminal t(On(bench.parrotly(), {"CONFIG.OLX"}, bench.dir()));
    WaitUntilIdle(t);
    sent.push_back(t.bytes_written());
    for (const auto& key : path) {
      const std::size_t before = t.bytes_written();
      t.Type(key);
      if (key == "y") {
        t.WaitForExit();
      } else {
        WaitUntilIdle(t);
      }
      sent.push_back(t.bytes_written() - before);
    }
  }
  const std::vector<std::size_t> full = FullRedraws(bench, path);
  const char* screens[] = {"Start to the first menu (banner, working area, menu)",
                           "  after 5: ExampleMenu",
                           "  after 2: Funny preview",
                           "  after n: message reloaded, ExampleMenu",
                           "  after 3: Window preview",
                           "  after y: reply written, Finish, terminal given back"};
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const std::string base = i < full.size() ? std::to_string(full[i]) + " B full redraw" : "-";
    std::string target;
    std::string met;
    if (i == 0) {
      target = "≤ 2,650 B";
      met = Met(sent[i] <= 2650);
    } else if (i == 1) {
      target = "≤ 195 B";
      met = Met(sent[i] <= 195);
    }
    rows.push_back(
        {std::string("Terminal bytes: ") + screens[i], std::to_string(sent[i]) + " B", base,
         i < full.size() ? Ratio(static_cast<double>(sent[i]), static_cast<double>(full[i])) : "",
         target, met});
  }

  // The first frame against ncurses drawing the same cells on the same
  // terminal, and on a terminal without background-colour erase or repeat.
  {
    auto first_frame = [&](const std::string& program, const char* term) {
      PtyTerminal t(On(program, {"CONFIG.OLX"}, bench.dir(), term));
      WaitUntilIdle(t);
      const std::size_t bytes = t.bytes_written();
      t.Signal(SIGTERM);
      t.WaitForExit();
      return bytes;
    };
    const std::string yardstick =
        (fs::absolute(argv[0]).parent_path() / "ncurses_yardstick").string();
    const std::size_t xterm = first_frame(bench.parrotly(), "xterm-256color");
    const std::size_t ncurses = first_frame(yardstick, "xterm-256color");
    const std::size_t screen = first_frame(bench.parrotly(), "screen");
    constexpr std::size_t kBefore = 2564;  // every cell painted, before terminfo was read
    rows.push_back({"First frame on xterm-256color (bce, rep) against ncurses, same cells",
                    std::to_string(xterm) + " B", "ncurses " + std::to_string(ncurses) + " B",
                    Ratio(static_cast<double>(xterm), static_cast<double>(ncurses)), "≤ ncurses",
                    Met(xterm <= ncurses)});
    rows.push_back({"First frame on screen (no bce, no rep) against every cell painted",
                    std::to_string(screen) + " B", std::to_string(kBefore) + " B before",
                    Ratio(static_cast<double>(screen), static_cast<double>(kBefore)), "≤ 2,564 B",
                    Met(screen <= kBefore)});
  }

  // From the start to the last byte of the first frame, against ncurses
  // drawing the classic program's cells: each program of this build, then
  // of the Debian package's build where there is one. They all take turns
  // with the yardstick, so that all see the same load of the machine.
  {
    const std::string yardstick =
        (fs::absolute(argv[0]).parent_path() / "ncurses_yardstick").string();
    // The editor front ends' menu, on a reply that holds a marker block; a
    // stop at the menu leaves the file as it is.
    bench.Write("REPLY.TXT",
                "@@PARROTLY\n@FROM Polly Perch\n@TO Captain Flint\n@SUBJ Crackers\n@@END\n\n"
                "> Line 1 of the message being answered.\n");
    struct Program {
      std::string label, path, argument;
      std::vector<double> seconds, cpu;
    };
    std::vector<Program> programs;
    const auto add = [&](const std::string& build, const std::string& label) {
      for (const auto& [name, argument] :
           {std::pair{"parrotly", "CONFIG.OLX"}, std::pair{"parrotly-mm", "REPLY.TXT"},
            std::pair{"parrotly-mail", "REPLY.TXT"}}) {
        const fs::path binary = fs::path(build) / name;
        if (::access(binary.c_str(), X_OK) == 0) {
          programs.push_back({label + name, binary.string(), argument, {}, {}});
        }
      }
    };
    add(fs::path(bench.parrotly()).parent_path().string(), "");
    if (argc > 3) add(fs::absolute(argv[3]).string(), "package build: ");
    // The wall time, and the CPU time the process had used by then (the
    // scheduler's count in nanoseconds), which a loaded machine stretches far
    // less.
    auto latency = [&](const std::string& program, const std::string& argument,
                       std::vector<double>& seconds, std::vector<double>& cpu) {
      PtyTerminal t(On(program, {argument}, bench.dir()));
      WaitUntilIdle(t);
      seconds.push_back(Seconds(t.last_output_at() - t.started_at()));
      std::ifstream schedstat("/proc/" + std::to_string(t.pid()) + "/schedstat");
      double ns = 0;
      schedstat >> ns;
      cpu.push_back(ns / 1e9);
      t.Signal(SIGTERM);
      t.WaitForExit();
    };
    constexpr int kLatencyRuns = 15;
    std::vector<double> theirs;
    std::vector<double> their_cpu;
    {
      std::vector<double> warm;  // the caches, for the first runs
      latency(yardstick, "CONFIG.OLX", warm, warm);
      for (const Program& p : programs) latency(p.path, p.argument, warm, warm);
    }
    for (int i = 0; i < kLatencyRuns; ++i) {
      latency(yardstick, "CONFIG.OLX", theirs, their_cpu);
      for (Program& p : programs) latency(p.path, p.argument, p.seconds, p.cpu);
    }
    const auto rows_of = [&](const std::string& head, const std::vector<double> Program::*of,
                             const std::vector<double>& yard) {
      const double b = Median(yard);
      for (std::size_t i = 0; i < programs.size(); ++i) {
        const double a = Median(programs[i].*of);
        const std::string what = i == 0 ? head + programs[i].label : "  " + programs[i].label;
        rows.push_back({what, Ms(a), "ncurses " + Ms(b), Ratio(a, b), "≤ 1.00x", Met(a <= b)});
      }
    };
    const std::string median = "(median of " + std::to_string(kLatencyRuns) + "), ";
    rows_of("First frame: start to its last byte on xterm-256color " + median, &Program::seconds,
            theirs);
    rows_of("First frame: CPU time used up to it " + median, &Program::cpu, their_cpu);
    fs::remove(bench.dir() / "REPLY.TXT");
  }

  // CPU while the menu waits for a key for 5 seconds.
  {
    PtyTerminal t(On(bench.parrotly(), {"CONFIG.OLX"}, bench.dir()));
    WaitUntilIdle(t);
    const double before = t.CpuSeconds();
    t.Settle(std::chrono::seconds(5));
    const double used = t.CpuSeconds() - before;
    t.Signal(SIGTERM);
    t.WaitForExit();
    rows.push_back({"CPU time while the menu waits 5 s for a key", Microseconds(used), "", "",
                    "< 10 ms", Met(used >= 0 && used < 0.010)});
  }

  // A 100 MB configuration: without a line end, and as lines of 80 characters.
  {
    {
      // Made and dropped before the runs, so that no run starts as a copy of
      // a bench holding them.
      const std::string block(1 << 20, 'W');
      {
        std::ofstream big(bench.dir() / "BIG.CFG", std::ios::binary);
        for (int i = 0; i < 100; ++i)
          big.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
      std::string lines;
      for (int i = 0; i < 13108; ++i) {
        lines += "SETTING" + std::to_string(i % 10) + " = " + std::string(68, 'v') + "\r\n";
      }
      lines.resize(1 << 20);
      {
        std::ofstream big(bench.dir() / "LINES.CFG", std::ios::binary);
        for (int i = 0; i < 100; ++i)
          big.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        // On lines of their own, so that the run ends with its reply.
        big << "\r\nQUOTEDFILE = OLD.MSG\r\nREPLYFILE = NEW.MSG\r\n";
      }
    }
    // The help screen's two prompts take the two Enters.
    const RunFigures no_end = MedianOf(3, [&] { return ScriptedRun(bench, {"BIG.CFG"}, "\r\r"); });
    rows.push_back({"100 MB configuration without a line end, whole run", Ms(no_end.wall), "", "",
                    "< 1 s", Met(no_end.wall < 1.0)});
    // Side by side with tools that read the same file once, from the cache.
    const int big_runs = std::max(5, runs / 2);
    const RunFigures with_lines =
        MedianOf(big_runs, [&] { return ScriptedRun(bench, {"LINES.CFG"}, "1"); });
    const RunFigures wc = MedianOf(big_runs, [&] {
      return PlainRun(bench, {"wc", "-l", "LINES.CFG"});
    });
    const RunFigures grep = MedianOf(big_runs, [&] {
      return PlainRun(bench, {"grep", "-ci", "work", "LINES.CFG"});
    });
    rows.push_back({"  100 MB configuration of 80-character lines, whole run (median of " +
                        std::to_string(big_runs) + ")",
                    Ms(with_lines.wall), "wc -l " + Ms(wc.wall), Ratio(with_lines.wall, wc.wall),
                    "≤ 3x wc -l", Met(with_lines.wall <= 3 * wc.wall)});
    rows.push_back({"    the same against grep -ci work", Ms(with_lines.wall),
                    "grep " + Ms(grep.wall), Ratio(with_lines.wall, grep.wall), "", ""});
    rows.push_back({"  peak memory of that run (median; highest " + Mib(with_lines.peak_kib) + ")",
                    Mib(with_lines.median_peak_kib), "", "", "< 4 MiB",
                    Met(with_lines.median_peak_kib < 4L * 1024)});
    fs::remove(bench.dir() / "BIG.CFG");
    fs::remove(bench.dir() / "LINES.CFG");
  }

  // A message of byte 0s only, a sparse file: read to its end once, and a
  // stop request 300 ms into a far bigger one.
  {
    const fs::path message = bench.dir() / "OLD.MSG";
    const std::string kept = [&] {
      std::ifstream in(message, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::error_code error;
    fs::resize_file(message, 0, error);
    fs::resize_file(message, 2ull << 30, error);
    if (!error) {
      const RunFigures zeros = MedianOf(3, [&] { return ScriptedRun(bench, {"CONFIG.OLX"}, "1"); });
      rows.push_back(
          {"2 GB message of byte 0s (sparse), whole run", Ms(zeros.wall), "", "", "", ""});
      fs::resize_file(message, 64ull << 30, error);
      std::vector<double> stops;
      for (int i = 0; i < 5 && !error; ++i) {
        PtyTerminal t(On(bench.parrotly(), {"CONFIG.OLX"}, bench.dir()));
        t.Settle(std::chrono::milliseconds(300));
        const auto asked = Clock::now();
        t.Signal(SIGTERM);
        t.WaitForExit();
        stops.push_back(Seconds(t.ended_at() - asked));
      }
      if (!stops.empty()) {
        const double stop = Median(stops);
        rows.push_back({"  SIGTERM 300 ms into a 64 GB one: time to the end (median of 5)",
                        Ms(stop), "", "", "≤ 100 ms", Met(stop <= 0.100)});
      }
    }
    fs::remove(message, error);
    bench.Write("OLD.MSG", kept);
  }

  // A stop while the line about a reply that was not written waits for a
  // standard error (the terminal) that has stopped reading, its buffer full.
  {
    bench.Write("NEW.MSG", "an old reply\r\n");
    fs::permissions(bench.dir() / "NEW.MSG",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<double> stops;
    for (int i = 0; i < 5; ++i) {
      PtyOptions options = On(bench.parrotly(), {"CONFIG.OLX"}, bench.dir());
      options.stderr_on_terminal = true;
      options.stdin_piped = true;
      PtyTerminal t(options);
      t.WaitUntil([&] { return t.WaitingInPoll(); });
      t.FillOutput();
      t.Type("1");
      t.WaitUnread([&] { return t.KeysTaken(); });
      const auto asked = Clock::now();
      t.Signal(SIGTERM);
      if (t.WaitUnread([&] { return t.exited(); })) stops.push_back(Seconds(t.ended_at() - asked));
      t.WaitForExit();
    }
    std::error_code error;
    fs::remove(bench.dir() / "NEW.MSG", error);
    if (!stops.empty()) {
      const double stop = Median(stops);
      rows.push_back({"SIGTERM, the reply's stderr line held by a full terminal (median of " +
                          std::to_string(stops.size()) + ")",
                      Ms(stop), "", "", "≤ 100 ms", Met(stop <= 0.100)});
    }
  }

  // parrotly-mail and parrotly-mm beside the classic program in the same
  // build, before the shaping rows leave the bench holding the pages a forked
  // run would count.
  for (const auto& [name, write_reply] :
       {std::pair{"parrotly-mail", &MailReply}, std::pair{"parrotly-mm", &MultiMailReply}}) {
    const fs::path program = fs::absolute(argv[1]).parent_path() / name;
    if (fs::exists(program)) {
      MeasureFrontEnd(name, program.string(), write_reply, bench.dir(), runs, rows);
    }
  }
  ShapingRows(rows, runs);

  PrintTable(rows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Measure(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "parrotly_bench: %s\n", error.what());
    return 1;
  }
}

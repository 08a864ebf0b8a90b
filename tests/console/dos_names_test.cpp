// SPDX-License-Identifier: MIT
#include "console/dos_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/failure.h"

namespace parrotly {
namespace {

// The number a resolution raised, or 0.
int FailureOf(std::string_view name, const std::vector<DosDrive>& drives, std::string* full,
              const HostEntryLookup& host_has) {
  // A throw comes before the assignment, so *full keeps what it held. Only Failure is turned into
  // a number; any other exception leaves this function and fails the test.
  try {
    *full = ResolveDosName(name, 'C', drives, host_has).full;
    return 0;
  } catch (const Failure& failure) {
    return failure.number();
  }
}

// One name to resolve and what must come of it: either full or a failure number, never both. The
// name is a std::string because some tests build theirs at run time.
struct ResolveCase {
  const char* what;
  std::string name;
  std::string full;  // empty when it fails
  int failure = 0;
};

// Without a lookup an empty one is passed on, and the dot rules then hold without exception.
void RunCases(const std::vector<ResolveCase>& cases, const std::vector<DosDrive>& drives,
              const HostEntryLookup& host_has = {}) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string full;
    // A name that resolves when it should fail shows up here, as 0 against the expected number.
    EXPECT_EQ(FailureOf(c.name, drives, &full, host_has), c.failure);
    if (c.failure == 0) {
      EXPECT_EQ(full, c.full);
    }
  }
}

// C: has the current directory \OLX, which is put before relative names, with or without the drive
// letter. D: is not in the list: a relative name on it has nothing to start from and fails, while
// an absolute one needs no current directory and resolves. D:* breaks a name rule as well, so its
// number shows that the drive is checked first.
TEST(DosNames, ResolvesAgainstTheCurrentDirectory) {
  const std::vector<DosDrive> drives{{'C', std::vector<std::string>{"OLX"}}};
  RunCases(
      {
          {"relative, upper-cased", "Config.Olx", "C:\\OLX\\CONFIG.OLX"},
          {"absolute", "c:\\mail\\Reply.Msg", "C:\\MAIL\\REPLY.MSG"},
          {"absolute without drive", "\\X.TXT", "C:\\X.TXT"},
          {"slash separates too", "c:/mail/workarea1/header.dat",
           "C:\\MAIL\\WORKAREA.1\\HEADER.DAT"},
          {"drive-relative", "C:X.TXT", "C:\\OLX\\X.TXT"},
          {"dot", ".\\X.TXT", "C:\\OLX\\X.TXT"},
          {"dot dot", "..\\X.TXT", "C:\\X.TXT"},
          {"dot dot inside", "C:\\A\\B\\..\\X.TXT", "C:\\A\\X.TXT"},
          {"dot dot above the root", "..\\..\\X.TXT", "", kBadFileName},
          {"dot dot above the root, absolute", "C:\\A\\..\\..\\X", "", kBadFileName},
          {"another drive, relative", "D:X.TXT", "", kDeviceUnavailable},
          {"another drive, relative, before the name rules", "D:*", "", kDeviceUnavailable},
          {"another drive, absolute, resolves", "d:\\x.txt", "D:\\X.TXT"},
          {"the root alone", "C:\\", "", kBadFileName},
          {"a drive alone", "C:", "", kBadFileName},
          {"ends in a separator", "C:\\OLX\\", "", kBadFileName},
          {"two separators count as one", "C:\\OLX\\\\X", "C:\\OLX\\X"},
          {"doubled slashes too", "//A//X", "C:\\A\\X"},
          {"doubled separators at the end", "C:\\OLX\\\\", "", kBadFileName},
      },
      drives);
}

// The current directory is the root here, so a good name comes out directly below C:\. Nearly all
// of these break one rule and must raise kBadFileName; the few that resolve mark where a rule
// stops, such as a dot after exactly 8 characters.
TEST(DosNames, AppliesTheNameRules) {
  const std::vector<DosDrive> drives{{'C', std::vector<std::string>{}}};
  // The literal with \x84 is split because B and C are hex digits and would otherwise be read as
  // part of the escape.
  std::vector<ResolveCase> cases{
      {"wildcard star", "*.MSG", "", kBadFileName},
      {"wildcard question mark", "A?.MSG", "", kBadFileName},
      {"colon not after a drive letter", "AB:C", "", kBadFileName},
      {"colon after a digit", "1:C", "", kBadFileName},
      {"two dots in a part", "A.B.C", "", kBadFileName},
      {"dot after more than 8 characters", "ABCDEFGHI.TXT", "", kBadFileName},
      {"dot after 8 characters", "ABCDEFGH.TXT", "C:\\ABCDEFGH.TXT"},
      {"leading dot", ".PROFILE", "", kBadFileName},
      {"leading dot, blanks at the end", ".PROFILE  ", "", kBadFileName},
      {"three dots", "...", "", kBadFileName},
      {"bad part in a directory", "C:\\A+B\\X", "", kBadFileName},
      {"blanks inside stay", "MY FILE.TXT", "C:\\MY FILE.TXT"},
      {"bytes above 127 stay as they are",
       "\x84"
       "BC.TXT",
       "C:\\\x84"
       "BC.TXT"},
  };
  // Going through a std::string leaves out the literal's closing NUL, which a loop over the
  // literal itself would try as well.
  for (const char c : std::string("\"+,:;<=>[]|\x01\x1f")) {
    cases.push_back({"bad character", std::string("AB") + c + "C", "", kBadFileName});
  }
  RunCases(cases, drives);
}

// A part without a dot is split after 8 characters and the rest becomes its extension, cut to 3:
// ABCDEFGHIJKLM gives ABCDEFGH and IJK. Blanks at the end are dropped and do not count as a 9th
// character, so a part of blanks alone leaves no name and fails.
TEST(DosNames, CutsPartsTo8Dot3) {
  const std::vector<DosDrive> drives{{'C', std::vector<std::string>{}}};
  RunCases(
      {
          {"long part gets a dot before its 9th character", "WORKAREA1", "C:\\WORKAREA.1"},
          {"and its extension is cut", "ABCDEFGHIJKLM", "C:\\ABCDEFGH.IJK"},
          {"extension cut to 3", "NEW.MESSAGE", "C:\\NEW.MES"},
          {"blanks after the extension", "NEW.MSG  ", "C:\\NEW.MSG"},
          {"blanks at the end without extension", "README  ", "C:\\README"},
          {"blanks before the 9th character", "ABCDEFGH   ", "C:\\ABCDEFGH"},
          {"blanks at the end of a short extension", "NEW.M  ", "C:\\NEW.M"},
          {"empty extension", "NEW.", "C:\\NEW"},
          {"directory parts too", "C:\\LONGDIRECTORY\\X", "C:\\LONGDIRE.CTO\\X"},
          {"blanks only", "   ", "", kBadFileName},
      },
      drives);
}

TEST(DosNames, LimitsTheFullPathTo129Characters) {
  const std::vector<DosDrive> drives{{'C', std::vector<std::string>{}}};
  // The drive takes 2 characters, the 13 directories 9 each with their separator (117), and
  // \ABCDE.TXT 10: 129 in all.
  std::string name = "C:";
  for (int i = 0; i < 13; ++i) name += "\\ABCDEFGH";
  name += "\\ABCDE.TXT";
  // Ties the name built above to the limit, so that a changed constant stops the test here and not
  // in a puzzling case below.
  ASSERT_EQ(name.size(), kMaxDosPathLength);
  // The second name drops the 9 characters of ABCDE.TXT and adds the 10 of ABCDEF.TXT, one over
  // the limit.
  RunCases({{"129 characters", name, name},
            {"130 characters", name.substr(0, name.size() - 9) + "ABCDEF.TXT", "", kBadFileName}},
           drives);

  // The current directory counts towards the length.
  const std::vector<DosDrive> deep{{'C', std::vector<std::string>(13, "ABCDEFGH")}};
  // The name is short in itself, but the directory brings 119 characters and \ABCDEFGH.TXT another
  // 13, which makes 132.
  RunCases({{"relative below a deep directory", "ABCDEFGH.TXT", "", kBadFileName}}, deep);
}

TEST(DosNames, NeedsAReadableCurrentDirectoryOnlyForRelativeNames) {
  // The drive is listed but its current directory is unknown. A relative name then fails with the
  // same number as one on a drive that is not listed.
  const std::vector<DosDrive> drives{{'C', std::nullopt}};
  RunCases({{"relative", "X.TXT", "", kDeviceUnavailable}, {"absolute", "C:\\X.TXT", "C:\\X.TXT"}},
           drives);
}

// Parts that only the dot rules refuse are kept as the host spells them when
// the host has them; without such an entry every rule holds, with its number.
TEST(DosNames, KeepsPartsTheHostHasThoughTheDotRulesRefuse) {
  // Counts the calls of the lookup, so that the end of the test can show that none were made.
  int asked = 0;
  // Stands in for the host's folders. It is asked about one part at a time, with the parts before
  // it as directory, and it compares in upper case without blanks at the end; the cases typed in
  // lower case or with such blanks match only if the resolver passes the part on in that form.
  const HostEntryLookup host_has = [&](char drive, std::span<const std::string> directory,
                                       std::string_view part) {
    ++asked;
    // The braces make a string of two characters. Parentheses would take the drive as a count: 'C'
    // is 67, which gives 67 colons.
    std::string where{drive, ':'};
    for (const auto& d : directory) where += "\\" + d;
    const std::string at = where + "\\" + std::string(part);
    return at == "C:\\.OLX" || at == "C:\\FIRST.M.LAST" || at == "C:\\MAILBOXES.OLD" ||
           at == "C:\\.OLX\\CONFIG.OLX.BAK" || at == "C:\\...";
  };
  // The current directory itself has a name the dot rules refuse, yet relative names must resolve
  // below it and .. must climb out of it.
  const std::vector<DosDrive> drives{{'C', std::vector<std::string>{".OLX"}}};
  RunCases(
      {
          {"a leading dot", "C:\\.olx\\Config.Olx", "C:\\.OLX\\CONFIG.OLX"},
          {"two dots", "c:/first.m.last/x", "C:\\FIRST.M.LAST\\X"},
          {"a dot after more than 8 characters", "\\MailBoxes.Old", "C:\\MAILBOXES.OLD"},
          {"three dots", "\\...", "C:\\..."},
          {"relative, below a current directory the host spells", "Config.Olx.Bak",
           "C:\\.OLX\\CONFIG.OLX.BAK"},
          {"climbing out of it", "..\\X.TXT", "C:\\X.TXT"},
          {"blanks at the end dropped, as a DOS part's are", "\\first.m.last  \\x  ",
           "C:\\FIRST.M.LAST\\X"},
          {"a file name with blanks at the end", "Config.Olx.Bak   ", "C:\\.OLX\\CONFIG.OLX.BAK"},
          {"blanks alone are no name", "C:\\.OLX\\   ", "", kBadFileName},
          {"no such entry", "C:\\.NOSUCH\\X", "", kBadFileName},
          {"the entry is in another folder", "C:\\NOSUCH\\.OLX", "", kBadFileName},
          {"a bad character stays bad", "C:\\.OLX+\\X", "", kBadFileName},
          {"a relative name on a drive without one", "D:.OLX", "", kDeviceUnavailable},
      },
      drives, host_has);
  // Names the DOS rules take never ask the host.
  asked = 0;
  // Both parts are too long but break no dot rule, so they are cut to 8.3 and the count must stay
  // at 0.
  EXPECT_EQ(ResolveDosName("C:\\LONGDIRECTORY\\NEW.MESSAGES", 'C', drives, host_has).full,
            "C:\\LONGDIRE.CTO\\NEW.MES");
  EXPECT_EQ(asked, 0);
}

// DosPartForm takes one part, not a path, so a backslash is refused like any bad character. A long
// name without a dot is cut to fit (workarea1), but a dot after more than 8 characters, a second
// dot or a leading one gives nullopt, as there is no lookup here to keep such a name.
TEST(DosNames, PartFormOfHostNames) {
  const struct {
    const char* host;
    std::optional<std::string> form;
  } cases[] = {
      {"Header.Dat", "HEADER.DAT"},
      {"workarea1", "WORKAREA.1"},
      {"readme.markdown", "README.MAR"},
      {"foo.", "FOO"},
      {"verylongname.txt", std::nullopt},
      {"archive.tar.gz", std::nullopt},
      {".bashrc", std::nullopt},
      {"a+b", std::nullopt},
      {"back\\slash", std::nullopt},
      {"tab\there", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(DosPartForm(c.host), c.form);
  }
}

}  // namespace
}  // namespace parrotly

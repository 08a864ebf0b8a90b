// SPDX-License-Identifier: MIT
// scripts/make-qwk.sh, the generator of QWK packets: the sample packet that
// is shipped is what it makes from examples/ today, and its bytes are those
// of a QWK packet (MultiMailRun reads the generator's packets in the real mm).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace parrotly::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

const fs::path kSource = PARROTLY_SOURCE_DIR;

TEST(MakeQwk, TheShippedPacketIsMadeAgainByteForByte) {
  TempDir dir;
  const fs::path packet = dir.path() / "PERCH.QWK";
  const std::string make =
      "bash '" + (kSource / "scripts/make-qwk.sh").string() + "' '" + packet.string() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  EXPECT_EQ(ReadAll(packet), ReadAll(kSource / "examples/PERCH.QWK"))
      << "examples/PERCH.QWK is stale: run scripts/make-qwk.sh";
}

// The sample message in MESSAGES.DAT: the header's fields in their columns,
// the whole subject in a QWKE line (it is longer than the 25 the header
// holds), each line of OLD.MSG ended by byte E3, blocks of 128 bytes.
TEST(MakeQwk, TheSamplePacketHoldsTheSampleMessage) {
  TempDir dir;
  const std::string unzip = "unzip -qo '" + (kSource / "examples/PERCH.QWK").string() + "' -d '" +
                            dir.path().string() + "'";
  ASSERT_EQ(std::system(unzip.c_str()), 0) << unzip;
  EXPECT_TRUE(fs::exists(dir.path() / "CONTROL.DAT"));
  EXPECT_TRUE(fs::exists(dir.path() / "TOREADER.EXT")) << "no QWKE mark for the long subject";
  const std::string messages = ReadAll(dir.path() / "MESSAGES.DAT");
  ASSERT_EQ(messages.size() % 128, 0u);
  ASSERT_GE(messages.size(), 3u * 128);
  const std::string header = messages.substr(128, 128);
  EXPECT_EQ(header.substr(21, 25), "MARTA LINDQVIST          ");
  EXPECT_EQ(header.substr(46, 25), "JOE RAMIREZ              ");
  EXPECT_EQ(header.substr(71, 25), "Feeding wild parrots in w");
  EXPECT_EQ(std::stoul(header.substr(116, 6)), messages.size() / 128 - 1);
  EXPECT_EQ(header[122], '\xe1') << "not marked active";

  std::string want = "Subject: Feeding wild parrots in winter\xe3";
  const std::string old_msg = ReadAll(kSource / "examples/work/OLD.MSG");
  for (std::size_t start = 0; start < old_msg.size();) {
    const auto end = old_msg.find("\r\n", start);
    want += old_msg.substr(start, end - start) + '\xe3';
    start = end == std::string::npos ? old_msg.size() : end + 2;
  }
  std::string text = messages.substr(256);
  text.erase(text.find_last_not_of(' ') + 1);
  EXPECT_EQ(text, want);
}

}  // namespace
}  // namespace parrotly::testing

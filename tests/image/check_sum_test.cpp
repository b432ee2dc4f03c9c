/*
 * Checks RangeCheckSum and CheckSumText against an image that holds five stored bytes over an
 * erased background of 0xFF. Before each test the fixture parses three S2 records into a fresh
 * image. Each row then names a range and its expected sum. Ranges that are reversed, partly
 * outside or wholly outside the image count only the bytes that lie inside it.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "image/CheckSum.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

using test::NewImage;
using test::SLine;

class CheckSum : public ::testing::Test {
 protected:
  // Each line must be parsed and accepted. A failed ASSERT returns from SetUp, and gtest then
  // skips the test body, so no row runs against a partly filled image.
  void SetUp() override {
    RecordParser parser(*image_);
    // 0x80000: 01 02, 0xE0000: 10 20, 0xFFFFF: 7F
    for (const std::string& line :
         {SLine('2', "080000", "0102"), SLine('2', "0E0000", "1020"), SLine('2', "0FFFFF", "7F")}) {
      ASSERT_EQ(parser.ParseSRecord(line), RecordEnd::kLineDone);
      ASSERT_EQ(parser.ParseStatus(), kParseAccepted) << line;
    }
  }
  // The row sums count every byte that was not stored as 0xFF, so they rely on NewImage starting
  // erased.
  std::unique_ptr<MemoryImage> image_ = NewImage();
};

TEST_F(CheckSum, SumsTheImageBytesOfTheRange) {
  struct Row {
    std::uint32_t first, last;
    std::int32_t sum;
  };
  // Worked row: 0xE0000..0xFFFFF spans 0x20000 bytes. Three of them hold 0x10, 0x20 and 0x7F, and
  // the other 0x20000 - 3 add 0xFF each. Even the whole-image sum stays near 0x7F80000, inside
  // int32.
  const Row rows[] = {
      {0x80000, 0x80000, 0x01},
      {0x80000, 0x80001, 0x03},
      {0x80000, 0x80002, 0x03 + 0xFF},
      {0xE0000, 0xFFFFF, 0x10 + 0x20 + 0x7F + 0xFF * (0x20000 - 3)},
      {0x80000, 0xFFFFF, 0x01 + 0x02 + 0x10 + 0x20 + 0x7F + 0xFF * (0x80000 - 5)},
      {0x80001, 0x80000, 0},        // first above last
      {0x7FFF0, 0x80000, 0x01},     // only the part inside the image
      {0xFFFFF, 0xFFFFFFFF, 0x7F},  // reaching past the top
      {0x00000, 0x7FFFF, 0},        // wholly below
      {0x100000, 0x200000, 0},      // wholly above
  };
  for (const Row& row : rows) {
    EXPECT_EQ(RangeCheckSum(*image_, row.first, row.last), row.sum)
        << std::hex << row.first << ".." << row.last;
  }
}

TEST_F(CheckSum, TextShowsTheSumInUpperCaseHex) {
  struct Row {
    const char* first;
    const char* last;
    const char* text;
  };
  // The fields are hexadecimal text in either case, and "FFFFF trailing" is read by its leading
  // digits. For "E0000".."FFFFF", 0x10 + 0x20 + 0x7F + 0xFF * 0x1FFFD = 0x1FDFDB2.
  const Row rows[] = {
      {"80000", "80000", "1"},
      {"e0000", "E0001", "30"},
      {"E0000", "FFFFF", "1FDFDB2"},  // 0x10 + 0x20 + 0x7F + 0xFF * 0x1FFFD
      {"80001", "80000", "0"},
      {"", "", "0"},  // both read as 0: below the image
      {"FFFFF trailing", "FFFFFFFFFFFF", "7F"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CheckSumText(*image_, row.first, row.last), row.text)
        << row.first << ".." << row.last;
  }
}

}  // namespace
}  // namespace vk

// The file loader's outcome: what a loaded file stored, where a refused one
// failed, and that only a clean load replaces the image in use. The table of
// hostile files with the boxes they give is in tests/window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "image/CheckSum.h"
#include "image/ImageFile.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

using test::HexLine;
using test::ImageHoldsOnly;
using test::NewImage;
using test::SameImage;
using test::SLine;
using test::TempDir;

// IsHexPath looks only at the last three characters, in any case. "imagehex" counts without a dot,
// while "image.hex.bak", "hex.s19" and the two-character "ex" do not.
TEST(IsHexPath, OnlyTheLastThreeCharactersCount) {
  struct Row {
    const char* path;
    bool hex;
  };
  const Row rows[] = {
      {"image.hex", true}, {"image.HEX", true},  {"image.Hex", true},  {"imagehex", true},
      {"dir/a.hex", true}, {"image.mot", false}, {"image.s19", false}, {"image.txt", false},
      {"image", false},    {"hex.s19", false},   {"ex", false},        {"image.hex.bak", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsHexPath(row.path), row.hex) << row.path;
}

// Sixteen data bytes, 0x00..0x0F, as upper-case digit pairs.
const std::string k16Bytes = "000102030405060708090A0B0C0D0E0F";

// Each test writes its file into the fixture's own TempDir and loads it into image_.
class LoadImageFileTest : public ::testing::Test {
 protected:
  // An image that already holds data, so that a replacement shows.
  void SetUp() override { image_->Store(0x9000, 0, 0x42); }

  LoadOutcome Load(std::string_view name, std::string_view content) {
    return LoadImageFile(dir_.Write(name, content), *image_);
  }

  TempDir dir_;
  std::unique_ptr<MemoryImage> image_ = NewImage();
};

// The outcome counts only the two data records, not the header or end record, and 2 + 4 = 6 bytes.
// line_number 4 is the end record's line.
TEST_F(LoadImageFileTest, LoadedFileReplacesTheImageAndSaysWhatItStored) {
  const std::string file = "S0030000FC\r\n" + SLine('2', "080010", "0102") + "\r\n" +
                           SLine('2', "08001E", "A0A1A2A3") + "\r\nS804000000FB\r\n";
  const LoadOutcome outcome = Load("two.mot", file);
  ASSERT_TRUE(outcome.Loaded()) << DescribeFailure(outcome);
  EXPECT_EQ(outcome.line_number, 4);
  EXPECT_EQ(outcome.record_count, 2);
  EXPECT_EQ(outcome.byte_count, 6);
  // The checksum is the sum over the whole image: 0x80000 bytes, six stored and the rest erased to
  // 0xFF.
  EXPECT_EQ(outcome.checksum, RangeCheckSum(*image_, 0x80000, 0xFFFFF));
  EXPECT_EQ(outcome.checksum, 0xFF * (0x80000 - 6) + 0x01 + 0x02 + 0xA0 + 0xA1 + 0xA2 + 0xA3);
  // Expected run from 0x80010: 01 02, then twelve erased bytes at 0x80012..0x8001D, then A0..A3 at
  // 0x8001E.
  std::vector<std::uint8_t> stored = {0x01, 0x02};
  stored.resize(14, 0xFF);
  stored.insert(stored.end(), {0xA0, 0xA1, 0xA2, 0xA3});
  // Over an erased background: the old image is gone.
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, stored));
  EXPECT_EQ(DescribeFailure(outcome), "");
}

TEST_F(LoadImageFileTest, RefusedFileLeavesTheImageInUseAsItWas) {
  // A copy of the image taken before any row, compared after each refused load.
  const auto before = NewImage();
  *before = *image_;
  struct Row {
    const char* name;
    std::string content;
    LoadFailure failure;
    std::int16_t status;
    std::int64_t line_number;
    std::uint32_t address;
    std::int64_t earlier_line = 0;
  };
  // good stores 01 02 at 0x80010..0x80011, so rows can place later records on or around those
  // bytes.
  const std::string good = SLine('2', "080010", "0102") + "\n";
  const std::string end = "S804000000FB\n";
  // A type-04 base 0x0008 puts offset 0 at 0x80000. Its checksum is 0x100 - (0x02 + 0x04 + 0x08) =
  // 0xF2.
  const std::string hex_base = ":020000040008F2\n";
  const std::string hex_end = ":00000001FF\n";
  // line_number is the refused line, and address is the first byte outside the image or the first
  // byte stored twice. earlier_line is the line that closed the file or first stored that byte.
  // S-records outside the image give kOutsideImage with status 0, while Intel HEX lines give
  // kRefusedLine with kHexLineOutsideImage. In below.hex, base 0x0007 puts offset 0xFFF0 at
  // 0x7FFF0.
  const Row rows[] = {
      {"bad_line_after_good.mot", good + SLine('2', "080020", "03") + "\nX\n",
       LoadFailure::kRefusedLine, kParseBadStart, 3, 0},
      {"s1.s19", good + SLine('1', "0010", "11") + "\n", LoadFailure::kOutsideImage, 0, 2, 0x10},
      {"past_the_top.mot", good + SLine('2', "0FFFFE", "010203") + "\n", LoadFailure::kOutsideImage,
       0, 2, 0x100000},
      {"below.hex", HexLine("0000", "04", "0007") + "\n" + HexLine("FFF0", "00", "01") + "\n",
       LoadFailure::kRefusedLine, kHexLineOutsideImage, 2, 0x7FFF0},
      {"header_only.mot", "S0030000FC\nS9030000FC\n", LoadFailure::kRefusedLine, kNoFirmwareData, 2,
       0},
      // Cut at a line boundary: every line is a good record.
      {"cut_after_a_data_line.mot", "S0030000FC\n" + good + SLine('2', "080020", "03") + "\n\n",
       LoadFailure::kRefusedLine, kFileWithoutEnd, 3, 0},
      {"cut_intel_hex.hex", hex_base + HexLine("0010", "00", "0102") + "\n",
       LoadFailure::kRefusedLine, kFileWithoutEnd, 2, 0},
      {"cut_after_a_start_address.hex",
       hex_base + HexLine("0010", "00", "0102") + "\n" + HexLine("0000", "05", "00080000") + "\n",
       LoadFailure::kRefusedLine, kFileWithoutEnd, 3, 0},
      {"record_after_the_end.mot", good + end + SLine('2', "080020", "03") + "\n",
       LoadFailure::kRefusedLine, kRecordAfterEnd, 3, 0, 2},
      {"record_after_blank_lines_after_the_end.hex",
       hex_base + HexLine("0010", "00", "0102") + "\n" + hex_end + "\n\n" + hex_end,
       LoadFailure::kRefusedLine, kRecordAfterEnd, 6, 0, 3},
      {"text_after_the_end.mot", good + end + "appended by hand\n", LoadFailure::kRefusedLine,
       kRecordAfterEnd, 3, 0, 2},
      {"same_byte_twice.mot", good + SLine('2', "08000C", "0102030405") + "\n" + end,
       LoadFailure::kRefusedLine, kRecordsOverlap, 2, 0x80010, 1},
      {"overlap_names_the_record_that_stored_the_byte.mot",
       good + SLine('2', "080012", "03") + "\n" + SLine('2', "08000F", "AABB") + "\n" + end,
       LoadFailure::kRefusedLine, kRecordsOverlap, 3, 0x80010, 1},
      {"same_record_twice.mot", good + good + end, LoadFailure::kRefusedLine, kRecordsOverlap, 2,
       0x80010, 1},
      {"intel_hex_overlap_across_lines.hex",
       hex_base + HexLine("0008", "00", std::string(64, 'A')) + "\n" +
           HexLine("0027", "00", "0102") + "\n" + hex_end,
       LoadFailure::kRefusedLine, kRecordsOverlap, 3, 0x80027, 2},
      {"count_record_disagrees.mot",
       "S0030000FC\n" + good + SLine('2', "080020", "03") + "\n" + SLine('5', "0003", "") + "\n",
       LoadFailure::kRefusedLine, kRecordCountDiffers, 4, 0},
      {"wrong_checksum_on_the_end_record.mot", good + "S804000000FC\n", LoadFailure::kRefusedLine,
       kSRecordBadChecksum, 2, 0},
      {"wrong_checksum_on_a_start_address.hex",
       hex_base + HexLine("0010", "00", "0102") + "\n" + ":0400000500080000EE\n" + hex_end,
       LoadFailure::kRefusedLine, kHexEndBadChecksum, 3, 0},
      {"unknown_intel_hex_type.hex", hex_base + HexLine("0010", "0A", "0102") + "\n" + hex_end,
       LoadFailure::kRefusedLine, kHexUnsupportedType, 2, 0},
      {"intel_hex_past_the_top.hex",
       ":02000004000FEB\n" + HexLine("FFF8", "00", k16Bytes) + "\n" + hex_end,
       LoadFailure::kRefusedLine, kHexLineOutsideImage, 2, 0x100000},
  };
  for (const Row& row : rows) {
    const LoadOutcome outcome = Load(row.name, row.content);
    EXPECT_EQ(outcome.failure, row.failure) << row.name;
    EXPECT_EQ(outcome.status, row.status) << row.name;
    EXPECT_EQ(outcome.line_number, row.line_number) << row.name;
    EXPECT_EQ(outcome.address, row.address) << row.name;
    EXPECT_EQ(outcome.earlier_line, row.earlier_line) << row.name;
    // Several rows fail after good records, and this check shows that none of a refused file's
    // bytes reach the image in use.
    EXPECT_TRUE(SameImage(*before, *image_)) << row.name;
  }
}

// Lines that the reads split anywhere load like lines read whole.
TEST_F(LoadImageFileTest, ReadChunksDoNotChangeTheResult) {
  // The file opens with a UTF-8 byte order mark and a header ended by CR CR LF. It mixes LF and CR
  // LF ends and closes with CR LF and a 0x1A byte, and all of it must load.
  std::string file = "\xEF\xBB\xBFS0030000FC\r\r\n";
  for (int i = 0; i < 40; ++i) {
    char address[7];
    // Each 7-byte record starts at 0x80000 + 7i; for example, i = 3 gives "080015". Records
    // therefore straddle 16-byte image lines.
    std::snprintf(address, sizeof address, "%06X", 0x80000 + 7 * i);
    file += SLine('2', address, "00112233445566") + (i % 2 ? "\n" : "\r\n");
  }
  file += "S804000000FB\r\n\x1A";
  const auto path = dir_.Write("split.mot", file);
  auto whole = NewImage();
  const LoadOutcome expected = LoadImageFile(path, *whole);
  ASSERT_TRUE(expected.Loaded()) << DescribeFailure(expected);
  // The third argument sets the read size, so the splits between reads fall inside records, line
  // ends and the byte order mark. Each result must match the load that used the default read size.
  for (std::size_t chunk : {1, 2, 3, 5, 7, 64}) {
    auto image = NewImage();
    const LoadOutcome outcome = LoadImageFile(path, *image, chunk);
    ASSERT_TRUE(outcome.Loaded()) << chunk << ": " << DescribeFailure(outcome);
    EXPECT_EQ(outcome.record_count, 40) << chunk;
    EXPECT_EQ(outcome.checksum, expected.checksum) << chunk;
    EXPECT_TRUE(SameImage(*whole, *image)) << chunk;
  }
}

// Files closed as their producers close them load, with whatever comes
// between the last data record and the end.
TEST_F(LoadImageFileTest, WholeFilesLoad) {
  // Every row stores 01 02 03 from 0x80010 and differs only in how the file ends or how its
  // records are ordered.
  const std::string data = SLine('2', "080010", "0102") + "\n" + SLine('2', "080012", "03") + "\n";
  const std::string hex_data = ":020000040008F2\n" + HexLine("0010", "00", "010203") + "\n";
  struct Row {
    const char* name;
    std::string content;
  };
  // "S5030002FA" is an S5 count of 2, and 0x03 + 0x00 + 0x02 + 0xFA = 0xFF. In
  // count_in_the_middle, an S5 of 1 after the first record still loads. A type-01 end record
  // carrying a byte also closes a file.
  const Row rows[] = {
      {"end_record.mot", "S0030000FC\n" + data + "S804000000FB\n"},
      {"count_record_closes_without_an_end.mot", "S0030000FC\n" + data + "S5030002FA\n"},
      {"count_then_end.mot", data + "S5030002FA\nS804080000F3\n"},
      {"count_in_the_middle.mot", SLine('2', "080010", "0102") + "\nS5030001FB\n" +
                                      SLine('2', "080012", "03") + "\nS9030000FC\n"},
      {"blank_lines_after_the_end.mot", data + "S9030000FC\r\n\r\n \r\n"},
      {"records_in_any_order.mot",
       SLine('2', "080012", "03") + "\n" + SLine('2', "080010", "0102") + "\nS9030000FC\n"},
      {"intel_hex_end.hex", hex_data + ":00000001FF"},
      {"intel_hex_start_address_then_end.hex", hex_data + ":0400000500080000EF\n:00000001FF\n"},
      {"intel_hex_long_end.hex", hex_data + ":0100000100FE\n"},
  };
  for (const Row& row : rows) {
    const LoadOutcome outcome = Load(row.name, row.content);
    ASSERT_TRUE(outcome.Loaded()) << row.name << ": " << DescribeFailure(outcome);
    EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, {1, 2, 3})) << row.name;
  }
}

// The first record decides the format; the name only when there is none.
TEST_F(LoadImageFileTest, FirstRecordChoosesTheFormat) {
  const std::string srecords = SLine('2', "080010", "0102") + "\nS804000000FB\n";
  const std::string intel_hex = ":020000040008F2\n:020010000102EB\n:00000001FF\n";
  struct Row {
    const char* name;
    std::string content;
    bool loads;
    bool intel_hex;
    bool name_chose;
  };
  // The byte order mark is passed over before the first record is read. A blank line ahead of the
  // first record is refused with kParseBadStart. The name decides the format only when no record
  // is found, as in the prose rows.
  const Row rows[] = {
      {"s_records_named.HEX", srecords, true, false, false},
      {"intel_hex_named.mot", intel_hex, true, true, false},
      {"after_a_byte_order_mark.s19", "\xEF\xBB\xBF" + intel_hex, true, true, false},
      {"after_a_blank_line.hex", "\n" + srecords, false, false, false},
      {"prose.hex", "Release notes\n", false, true, true},
      {"prose.txt", "release notes\n", false, false, true},
  };
  for (const Row& row : rows) {
    const LoadOutcome outcome = Load(row.name, row.content);
    EXPECT_EQ(outcome.Loaded(), row.loads) << row.name << ": " << DescribeFailure(outcome);
    EXPECT_EQ(outcome.intel_hex, row.intel_hex) << row.name;
    EXPECT_EQ(outcome.name_chose_format, row.name_chose) << row.name;
    if (!row.loads) EXPECT_EQ(outcome.status, kParseBadStart) << row.name;
  }
}

// The first file's segment 0x8000 puts offset 0x0010 at 0x80010. The second file has no base
// record, so its offset 0x0010 lies below the image: each file starts from base 0.
TEST_F(LoadImageFileTest, AddressBaseDoesNotCarryIntoTheNextFile) {
  ASSERT_TRUE(Load("first.hex", ":0200000280007C\n:020010000102EB\n:00000001FF\n").Loaded());
  const LoadOutcome second = Load("second.hex", ":020010000102EB\n:00000001FF\n");
  EXPECT_EQ(second.failure, LoadFailure::kRefusedLine);
  EXPECT_EQ(second.status, kHexLineOutsideImage);
}

TEST_F(LoadImageFileTest, VeryLongLineIsReadLikeAnyOther) {
  // A record followed by more than 1 KB of text: only the pairs up to the
  // count matter, the rest of the line is ignored.
  const std::string line = SLine('2', "080010", "0102") + std::string(5000, '7');
  EXPECT_TRUE(Load("long.mot", line + "\nS804000000FB").Loaded());
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, {1, 2}));
  const LoadOutcome hex = Load("long.hex", ":" + std::string(5000, '0') + "\n");
  EXPECT_EQ(hex.status, kHexLengthMismatch);
  EXPECT_EQ(hex.line_number, 1);
}

}  // namespace
}  // namespace vk

/*
 * Tests RecordParser on one or more lines parsed into a fresh image. ParseSRecord returns whether
 * the line ended inside the image. The tests ignore ParseHexRecord's return value and read
 * ParseStatus, RefusedColumn, LastRecord and the image instead. Table rows give the lines, the
 * expected status and the exact bytes stored from a start address. Other tests check the stored
 * counters, the refused address and column, the kind of the last accepted record, and that an
 * Intel HEX base lasts across lines until it is replaced or reset.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

using test::HexLine;
using test::ImageHoldsOnly;
using test::NewImage;
using test::SLine;
using Bytes = std::vector<std::uint8_t>;

// Counting(8, 0xA0) gives A0..A7, and Counting(255) gives 0x00..0xFE.
Bytes Counting(int count, int from = 0) {
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(from + i));
  return bytes;
}

// One S-record line parsed into a fresh image.
struct SRecordCase {
  const char* name;
  std::string line;
  std::int16_t status;
  RecordEnd end;
  std::uint32_t first;  // where the stored bytes begin
  // With an empty list, the row expects an image in which nothing is stored, whatever first says.
  Bytes stored;
  // Shows the record text in gtest's failure messages instead of the struct's bytes.
  friend void PrintTo(const SRecordCase& row, std::ostream* out) { *out << '"' << row.line << '"'; }
};

class SRecordLine : public ::testing::TestWithParam<SRecordCase> {};

// A fresh image and parser for each row, so no row's bytes or status carry into another.
TEST_P(SRecordLine, StoresWhatItSays) {
  const SRecordCase& row = GetParam();
  auto image = NewImage();
  RecordParser parser(*image);
  // Refused lines also return kLineDone. Only data reaching outside the image gives kOutOfImage,
  // with the status still kParseAccepted. A record without bytes, such as "S1030000FC", ends with
  // kLineDone.
  EXPECT_EQ(parser.ParseSRecord(row.line), row.end);
  EXPECT_EQ(parser.ParseStatus(), row.status);
  // A refused line leaves the image untouched even when its first data pair was complete, as in
  // the line cut after "AB".
  EXPECT_TRUE(ImageHoldsOnly(*image, row.first, row.stored));
}

const std::string k16Bytes = "000102030405060708090A0B0C0D0E0F";

// Worked checksum: in "S208090000112233440A" the bytes 08 09 00 00 11 22 33 44 sum to 0xBB, whose
// ones' complement is 0x44, so 0A is refused. "S2FF080000" claims 0xFF bytes on a line that ends
// at once, and digits after the checksum are ignored. An S2 record crossing the top stores the
// part inside, 0xFFFF8..0xFFFFF for Counting(8), then reports kOutOfImage. Records wholly below or
// above store nothing.
INSTANTIATE_TEST_SUITE_P(
    Parser, SRecordLine,
    ::testing::Values(
        SRecordCase{"S2_runs_across_an_image_line", SLine('2', "080005", k16Bytes), kParseAccepted,
                    RecordEnd::kLineDone, 0x80005, Counting(16)},
        SRecordCase{"S3_stored_like_S2", SLine('3', "00080000", k16Bytes), kParseAccepted,
                    RecordEnd::kLineDone, 0x80000, Counting(16)},
        SRecordCase{"S2_same_address_as_the_S3", SLine('2', "080000", k16Bytes), kParseAccepted,
                    RecordEnd::kLineDone, 0x80000, Counting(16)},
        SRecordCase{"lower_case_digits",
                    SLine('2', "080010", "1a2b3c4d"),
                    kParseAccepted,
                    RecordEnd::kLineDone,
                    0x80010,
                    {0x1A, 0x2B, 0x3C, 0x4D}},
        SRecordCase{"wrong_checksum_refused",
                    "S208090000112233440A",
                    kSRecordBadChecksum,
                    RecordEnd::kLineDone,
                    0x90000,
                    {}},
        SRecordCase{"one_wrong_data_digit_refused",
                    "S208090000112233540A",
                    kSRecordBadChecksum,
                    RecordEnd::kLineDone,
                    0x90000,
                    {}},
        SRecordCase{"line_cut_mid_record_refused",
                    SLine('2', "0A0000", "AB05CDEF").substr(0, 13),
                    kSRecordCutShort,
                    RecordEnd::kLineDone,
                    0xA0000,
                    {}},
        SRecordCase{"count_alone_refused_not_zero_filled",
                    "S2FF080000",
                    kSRecordCutShort,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"checksum_pair_missing_refused",
                    SLine('2', "080000", "0102").substr(0, 14),
                    kSRecordCutShort,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        // Read laxly, "A " would be 0x0A and "G1" 0, and the checksum agree.
        SRecordCase{"non_hex_character_refused",
                    "S2070B0000A G112D1",
                    kNotHexDigit,
                    RecordEnd::kLineDone,
                    0xB0000,
                    {}},
        SRecordCase{"count_decides_the_run_not_the_length",
                    SLine('2', "0C0000", "11") + "445566",
                    kParseAccepted,
                    RecordEnd::kLineDone,
                    0xC0000,
                    {0x11}},
        SRecordCase{"all_FF_bytes_set_no_flag",
                    SLine('2', "0D0000", "FFFFFFFF"),
                    kParseAccepted,
                    RecordEnd::kLineDone,
                    0xD0000,
                    {0xFF, 0xFF, 0xFF, 0xFF}},
        SRecordCase{"top_line_last_byte",
                    SLine('2', "0FFFFF", "00"),
                    kParseAccepted,
                    RecordEnd::kLineDone,
                    0xFFFFF,
                    {0x00}},
        SRecordCase{"S2_without_data",
                    SLine('2', "080000", ""),
                    kParseAccepted,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"non_digit_type_refused",
                    "SX080800001122334400",
                    kSRecordUnknownType,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"reserved_type_S4_refused",
                    SLine('4', "080000", "11"),
                    kSRecordUnknownType,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"lone_S_cut_short", "S", kSRecordCutShort, RecordEnd::kLineDone, 0x80000, {}},
        SRecordCase{"type_without_count_cut_short",
                    "S2",
                    kSRecordCutShort,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"small_s_refused",
                    "s2080800001122334400",
                    kParseBadStart,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"empty_line_refused", "", kParseBadStart, RecordEnd::kLineDone, 0x80000, {}},
        SRecordCase{"leading_space_refused",
                    " " + SLine('2', "080000", "11223344"),
                    kParseBadStart,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"S1_with_data_outside_the_image",
                    SLine('1', "0000", "11223344"),
                    kParseAccepted,
                    RecordEnd::kOutOfImage,
                    0x80000,
                    {}},
        SRecordCase{"S1_without_data_changes_nothing",
                    "S1030000FC",
                    kParseAccepted,
                    RecordEnd::kLineDone,
                    0x80000,
                    {}},
        SRecordCase{"S2_below_the_image",
                    SLine('2', "07FFF0", "11223344"),
                    kParseAccepted,
                    RecordEnd::kOutOfImage,
                    0x80000,
                    {}},
        SRecordCase{"S2_above_the_image_stores_up_to_the_top", SLine('2', "0FFFF8", k16Bytes),
                    kParseAccepted, RecordEnd::kOutOfImage, 0xFFFF8, Counting(8)},
        SRecordCase{"S3_above_one_megabyte",
                    SLine('3', "00100000", "11223344"),
                    kParseAccepted,
                    RecordEnd::kOutOfImage,
                    0x80000,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A header, count or end record stores nothing but is checked like a data
// record: one wrong digit in it is refused.
TEST(SRecordParser, RecordTypesWithoutDataAreCheckedAndStoreNothing) {
  struct Row {
    std::string line;
    RecordKind kind;
    std::uint32_t stated_count;
  };
  // "S503000AF2" states a count of 0x000A = 10, and 0x03 + 0x00 + 0x0A + 0xF2 = 0xFF. S6 carries a
  // 24-bit count, here 0x12345. S7, S8 and S9 are end records whatever their address width.
  const Row rows[] = {
      {"S0030000FC", RecordKind::kOther, 0},
      {SLine('0', "0000", "76656E646F72"), RecordKind::kOther, 0},
      {"S503000AF2", RecordKind::kRecordCount, 10},
      {SLine('6', "012345", ""), RecordKind::kRecordCount, 0x12345},
      {SLine('7', "00080000", ""), RecordKind::kEnd, 0},
      {"S804000000FB", RecordKind::kEnd, 0},
      {"S9030000FC", RecordKind::kEnd, 0},
  };
  for (const Row& row : rows) {
    auto image = NewImage();
    RecordParser parser(*image);
    EXPECT_EQ(parser.ParseSRecord(row.line), RecordEnd::kLineDone) << row.line;
    EXPECT_EQ(parser.ParseStatus(), kParseAccepted) << row.line;
    EXPECT_EQ(parser.LastRecord().kind, row.kind) << row.line;
    EXPECT_EQ(parser.LastRecord().stated_count, row.stated_count) << row.line;
    EXPECT_TRUE(ImageHoldsOnly(*image, 0x80000, {})) << row.line;

    std::string damaged = row.line;
    // Swapping the last digit between '0' and '1' always changes the checksum; for example,
    // "S0030000FC" becomes "S0030000F0". The reused parser must report this parse's status alone.
    damaged.back() = damaged.back() == '0' ? '1' : '0';
    EXPECT_EQ(parser.ParseSRecord(damaged), RecordEnd::kLineDone) << damaged;
    EXPECT_EQ(parser.ParseStatus(), kSRecordBadChecksum) << damaged;
  }
}

// The parser itself accepts records over bytes already stored; refusing overlaps is the loader's
// kRecordsOverlap check.
TEST(SRecordParser, LaterRecordOverwritesButNeverClearsAFlag) {
  auto image = NewImage();
  RecordParser parser(*image);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "080000", "11223344")), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "080000", "5566FFFF")), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "0800FC", "FFFFFFFF")), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseStatus(), kParseAccepted);
  EXPECT_EQ(image->Cell(0x8000, 0), 0x55);
  EXPECT_EQ(image->Cell(0x8000, 1), 0x66);
  EXPECT_EQ(image->Cell(0x8000, 2), 0xFF);
  EXPECT_TRUE(image->LineUsed(0x8000));
  // The line of the last record only ever held 0xFF in its column 12..15.
  EXPECT_EQ(image->Cell(0x800F, 12), 0xFF);
  EXPECT_FALSE(image->LineUsed(0x800F));
}

// The S0 header, the empty S2 and the refused line add nothing. That leaves 2 records and 4 + 1 =
// 5 bytes.
TEST(SRecordParser, CountsTheRecordsAndBytesItStores) {
  auto image = NewImage();
  RecordParser parser(*image);
  ASSERT_EQ(parser.ParseSRecord("S0030000FC"), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "080000", "11223344")), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseSRecord(SLine('3', "00080010", "55")), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "080020", "")), RecordEnd::kLineDone);
  ASSERT_EQ(parser.ParseSRecord("S208090000112233440A"), RecordEnd::kLineDone);  // refused
  EXPECT_EQ(parser.RecordsStored(), 2);
  EXPECT_EQ(parser.BytesStored(), 5);
}

// Above the top, the refused address is the first one past it: 0xFFFF8 + 8 = 0x100000. Below the
// image it is the record's own start, 0x7FFF0.
TEST(SRecordParser, OutOfImageNamesTheFirstAddressOutside) {
  auto image = NewImage();
  RecordParser parser(*image);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "0FFFF8", k16Bytes)), RecordEnd::kOutOfImage);
  EXPECT_EQ(parser.RefusedAddress(), 0x100000u);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "07FFF0", "11")), RecordEnd::kOutOfImage);
  EXPECT_EQ(parser.RefusedAddress(), 0x7FFF0u);
}

// The kParseBadStart left by the empty line does not carry into the next parse.
TEST(SRecordParser, EachParseStartsFromStatusZero) {
  auto image = NewImage();
  RecordParser parser(*image);
  (void)parser.ParseSRecord("");
  ASSERT_EQ(parser.ParseStatus(), kParseBadStart);
  EXPECT_EQ(parser.ParseSRecord("S9030000FC"), RecordEnd::kLineDone);
  EXPECT_EQ(parser.ParseStatus(), kParseAccepted);
}

// Intel HEX lines parsed in order into a fresh image; the status is the last
// line's.
struct HexCase {
  const char* name;
  std::vector<std::string> lines;
  std::int16_t status;
  std::uint32_t first;
  Bytes stored;
  friend void PrintTo(const HexCase& row, std::ostream* out) {
    for (const std::string& line : row.lines) *out << '"' << line << "\" ";
  }
};

class HexLines : public ::testing::TestWithParam<HexCase> {};

// A fresh image and parser for each row, so any base a row sets starts from nothing.
TEST_P(HexLines, StoreWhatTheySay) {
  const HexCase& row = GetParam();
  auto image = NewImage();
  RecordParser parser(*image);
  // Every line is parsed even after a refused one, so a later line can show that a refused base
  // record left the old base in place.
  for (const std::string& line : row.lines) parser.ParseHexRecord(line);
  EXPECT_EQ(parser.ParseStatus(), row.status);
  EXPECT_TRUE(ImageHoldsOnly(*image, row.first, row.stored));
}

// A type-02 segment of 0x8000 sets base 0x8000 * 16 = 0x80000. Intel HEX uses the two's complement
// of the other bytes' sum: 0x02 + 0x02 + 0x80 = 0x84, and 0x100 - 0x84 = 0x7C. Segment F000 puts
// offset FFF0 at 0xFFFF0, while F001 moves it to 0x100000.
const std::string kSegment8000 = ":0200000280007C";
// 32 bytes from 0xFFFF0 would end at 0x10000F, past the top.
const std::string k32Bytes = k16Bytes + k16Bytes;

// Upper-case pairs for any number of bytes, ready as a HexLine data argument.
std::string Digits(const Bytes& bytes) {
  std::string digits;
  for (const std::uint8_t byte : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    digits += pair;
  }
  return digits;
}
// Sixteen bytes 00..0F at offset 0: 0x10 plus the bytes' sum 0x78 is 0x88, so the checksum is
// 0x100 - 0x88 = 0x78.
const std::string kData16At0 = ":10000000000102030405060708090A0B0C0D0E0F78";

// The length must agree with the count: 0x10 bytes need 1 + 2 + 4 + 2 + 32 + 2 = 43 characters, so
// 42 is refused. Linear base 0x0008 puts offset 0x0010 at 0x80010, and 0x000F puts 0xFFF0 at
// 0xFFFF0. A later base record of either type replaces the earlier one. Unlike S2, a data line
// that runs past the top stores nothing. An address outside the image is reported even when the
// checksum is also wrong.
INSTANTIATE_TEST_SUITE_P(
    Parser, HexLines,
    ::testing::Values(
        HexCase{"end_of_file", {":00000001FF"}, kParseAccepted, 0x80000, {}},
        HexCase{"end_of_file_in_lower_case", {":00000001ff"}, kHexTooShort, 0x80000, {}},
        HexCase{"twelve_characters", {":00000001FF0"}, kHexTooShort, 0x80000, {}},
        HexCase{"count_17_on_a_short_line",
                {":1100000000000000000000"},
                kHexLengthMismatch,
                0x80000,
                {}},
        HexCase{"count_16_in_42_characters",
                {":10000000" + std::string(32, '0') + "F"},
                kHexLengthMismatch,
                0x80000,
                {}},
        HexCase{"type_10", {":020000100000EE"}, kHexBadTypeDigit, 0x80000, {}},
        HexCase{"type_04_alone", {":020000040008F2"}, kParseAccepted, 0x80000, {}},
        HexCase{"type_05_passed_over", {":0400000500000000F7"}, kParseAccepted, 0x80000, {}},
        HexCase{"type_06", {":0400000600000000F6"}, kHexUnsupportedType, 0x80000, {}},
        HexCase{"data_after_linear_base_8",
                {":020000040008F2", HexLine("0010", "00", "01020304")},
                kParseAccepted,
                0x80010,
                {1, 2, 3, 4}},
        HexCase{"linear_base_places_the_top_line",
                {":02000004000FEB", HexLine("FFF0", "00", "0102")},
                kParseAccepted,
                0xFFFF0,
                {1, 2}},
        HexCase{"linear_base_10_lies_past_the_image",
                {":020000040010EA", HexLine("0010", "00", "0102")},
                kHexLineOutsideImage,
                0x80000,
                {}},
        HexCase{"segment_after_linear_replaces_the_base",
                {":020000040009F1", kSegment8000, HexLine("0010", "00", "0102")},
                kParseAccepted,
                0x80010,
                {1, 2}},
        HexCase{"linear_base_with_a_wrong_digit_refused",
                {":020000040009F2"},
                kHexAddressBadChecksum,
                0x80000,
                {}},
        HexCase{"refused_linear_base_leaves_the_old_base",
                {":020000040008F2", ":020000040009F2", HexLine("0010", "00", "0102")},
                kParseAccepted,
                0x80010,
                {1, 2}},
        HexCase{"segment_with_a_wrong_checksum_refused",
                {":0200000280007D"},
                kHexAddressBadChecksum,
                0x80000,
                {}},
        HexCase{"segment_with_three_bytes_refused",
                {HexLine("0000", "02", "800000")},
                kHexAddressBadCount,
                0x80000,
                {}},
        HexCase{"linear_base_with_one_byte_refused",
                {HexLine("0000", "04", "08")},
                kHexAddressBadCount,
                0x80000,
                {}},
        HexCase{"type_01_long", {":0100000100FE"}, kParseAccepted, 0x80000, {}},
        HexCase{"type_03", {":0400000300003800C1"}, kParseAccepted, 0x80000, {}},
        HexCase{"leading_space", {" :00000001FF"}, kParseBadStart, 0x80000, {}},
        HexCase{"empty_line", {""}, kParseBadStart, 0x80000, {}},
        HexCase{"data_without_segment_lies_below_the_image",
                {":040000001122334452"},
                kHexLineOutsideImage,
                0x80000,
                {}},
        HexCase{"data_after_segment_8000",
                {kSegment8000, kData16At0},
                kParseAccepted,
                0x80000,
                Counting(16)},
        HexCase{"data_ending_at_column_15",
                {kSegment8000, ":08000800A0A1A2A3A4A5A6A7D4"},
                kParseAccepted,
                0x80008,
                Counting(8, 0xA0)},
        HexCase{"data_continues_into_the_next_line",
                {kSegment8000, ":08000900A0A1A2A3A4A5A6A7D3"},
                kParseAccepted,
                0x80009,
                Counting(8, 0xA0)},
        HexCase{"32_bytes_as_srec_cat_writes_them",
                {":020000040008F2", HexLine("0008", "00", Digits(Counting(32)))},
                kParseAccepted,
                0x80008,
                Counting(32)},
        HexCase{"255_bytes_the_most_a_record_holds",
                {":020000040008F2", HexLine("0003", "00", Digits(Counting(255)))},
                kParseAccepted,
                0x80003,
                Counting(255)},
        HexCase{"data_running_past_the_top_of_the_flash",
                {":02000004000FEB", HexLine("FFF0", "00", k32Bytes)},
                kHexLineOutsideImage,
                0x80000,
                {}},
        HexCase{"wrong_checksum",
                {kSegment8000, ":08000800A0A1A2A3A4A5A6A7D5"},
                kHexBadChecksum,
                0x80000,
                {}},
        HexCase{"top_line_of_the_image",
                {":02000002F0000C", ":04FFF0000102030403"},
                kParseAccepted,
                0xFFFF0,
                {1, 2, 3, 4}},
        HexCase{"segment_pushes_data_past_the_image",
                {":02000002F0010B", ":04FFF0000102030403"},
                kHexLineOutsideImage,
                0x80000,
                {}},
        HexCase{"outside_checked_before_run_and_checksum",
                {":08000900A0A1A2A3A4A5A6A700"},
                kHexLineOutsideImage,
                0x80000,
                {}},
        HexCase{"top_checked_before_checksum",
                {":02000004000FEB", ":08FFF900A0A1A2A3A4A5A6A700"},
                kHexLineOutsideImage,
                0x80000,
                {}},
        HexCase{"type_0A_refused_not_taken_for_data",
                {kSegment8000, ":0400100A01020304D8"},
                kHexUnsupportedType,
                0x80000,
                {}},
        HexCase{"type_0f_in_lower_case_refused",
                {kSegment8000, ":0400100f01020304d3"},
                kHexUnsupportedType,
                0x80000,
                {}},
        HexCase{"end_of_file_with_a_byte_and_a_wrong_checksum",
                {":0100000100FF"},
                kHexEndBadChecksum,
                0x80000,
                {}},
        HexCase{"type_03_with_a_wrong_checksum",
                {":0400000300003800C2"},
                kHexEndBadChecksum,
                0x80000,
                {}},
        HexCase{"type_05_with_a_wrong_checksum",
                {":0400000500000000F8"},
                kHexEndBadChecksum,
                0x80000,
                {}},
        HexCase{"lower_case_data_digits",
                {kSegment8000, ":04001000a1b2c3d402"},
                kParseAccepted,
                0x80010,
                {0xA1, 0xB2, 0xC3, 0xD4}},
        HexCase{"non_hex_data_digit_refused",
                {kSegment8000, ":04001000A1B2C3G402"},
                kNotHexDigit,
                0x80000,
                {}},
        HexCase{"all_FF_data_sets_no_flag",
                {kSegment8000, ":04002000FFFFFFFFE0"},
                kParseAccepted,
                0x80020,
                {0xFF, 0xFF, 0xFF, 0xFF}},
        HexCase{"later_segment_replaces_the_base",
                {kSegment8000, ":02000002F0000C", ":04FFF0000102030403"},
                kParseAccepted,
                0xFFFF0,
                {1, 2, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the first character that is not a hexadecimal digit stands, counted
// from 1 at the line's first character, whichever field it is in.
TEST(RecordParsers, NameTheColumnOfACharacterThatIsNotAHexDigit) {
  struct Row {
    std::string line;
    bool intel_hex;
    std::size_t column;
  };
  const Row rows[] = {
      {"S2070B0000A G112D1", false, 12},
      {"S2G70B0000A0112D1", false, 3},
      {"S2070B00O0A0G112D1", false, 9},
      {"S2060800000102E\x07", false, 16},
      {":02001G000102EB", true, 7},
      {":020010000102EB ", true, 16},
      {":02\xC3\xA9"
       "010000102EB",
       true, 4},
  };
  for (const Row& row : rows) {
    auto image = NewImage();
    RecordParser parser(*image);
    // Only the status and the column are checked here, so ParseHexRecord's return value is not
    // needed.
    if (row.intel_hex) {
      parser.ParseHexRecord(row.line);
    } else {
      ASSERT_EQ(parser.ParseSRecord(row.line), RecordEnd::kLineDone);
    }
    EXPECT_EQ(parser.ParseStatus(), kNotHexDigit) << row.line;
    EXPECT_EQ(parser.RefusedColumn(), row.column) << row.line;
  }
}

// What the whole-file checks are told about each accepted line.
TEST(RecordParsers, SayWhatTheLastAcceptedRecordWas) {
  auto image = NewImage();
  RecordParser parser(*image);
  ASSERT_EQ(parser.ParseSRecord(SLine('2', "08000E", "0102030405")), RecordEnd::kLineDone);
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kData);
  EXPECT_EQ(parser.LastRecord().address, 0x8000Eu);
  EXPECT_EQ(parser.LastRecord().length, 5u);
  // An S1 record with no data is still a data record, of length 0.
  ASSERT_EQ(parser.ParseSRecord("S1030000FC"), RecordEnd::kLineDone);
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kData);
  EXPECT_EQ(parser.LastRecord().length, 0u);

  // Base 0x0008 makes offset 0xFFF8 the address 0x8FFF8, and LastRecord reports that full address.
  parser.ParseHexRecord(":020000040008F2");
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kOther);
  parser.ParseHexRecord(HexLine("FFF8", "00", k16Bytes));
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kData);
  EXPECT_EQ(parser.LastRecord().address, 0x8FFF8u);
  EXPECT_EQ(parser.LastRecord().length, 16u);
  parser.ParseHexRecord(":00000001FF");
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kEnd);
  // Type 01 carrying one byte is still an end record.
  parser.ParseHexRecord(":0100000100FE");
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kEnd);
  // A refused line is no record: what came before is not repeated.
  parser.ParseHexRecord(":0100000100FF");
  EXPECT_EQ(parser.LastRecord().kind, RecordKind::kOther);
}

// After ResetSegmentBase, offset 0 maps to address 0, below the image, so kData16At0 is refused
// and nothing is stored.
TEST(HexParser, ResetSegmentBaseReturnsToBaseZero) {
  auto image = NewImage();
  RecordParser parser(*image);
  parser.ParseHexRecord(kSegment8000);
  parser.ResetSegmentBase();
  parser.ParseHexRecord(kData16At0);
  EXPECT_EQ(parser.ParseStatus(), kHexLineOutsideImage);
  EXPECT_TRUE(ImageHoldsOnly(*image, 0x80000, {}));
}

}  // namespace
}  // namespace vk

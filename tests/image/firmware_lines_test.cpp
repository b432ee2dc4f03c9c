/*
 * Checks the embedded S-record lines that FirmwareLines provides. DecodeS2 decodes each data line
 * independently of RecordParser and checks its count and checksum. The tests then check that the
 * records are ascending and disjoint, that BuildStartupImage produces exactly their bytes over an
 * erased image, and that RecordParser accepts every line. One FillFirmwareLines call in
 * SetUpTestSuite fills the static lines_ shared by all tests. Each test is skipped unless
 * CarriesStandInFirmware() is true.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "ImageTestSupport.h"
#include "image/FirmwareLines.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

using test::ByteAt;
using test::NewImage;

// A data record decoded straight from its text, independently of the parser.
struct DataRecord {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> data;
};

// Lower-case digits fail here, so DecodeS2 accepts only upper-case records.
bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

::testing::AssertionResult DecodeS2(std::string_view line, DataRecord& record) {
  // The shortest S2 line has 12 characters: "S2", the count, a 3-byte address and the checksum,
  // with no data. An odd length would leave a half pair.
  if (line.size() < 12 || line.substr(0, 2) != "S2" ||
      !std::all_of(line.begin() + 2, line.end(), IsUpperHex) || line.size() % 2 != 0) {
    return ::testing::AssertionFailure() << "not an upper-case S2 line: " << line;
  }
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 2; i < line.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoul(std::string(line.substr(i, 2)), nullptr, 16)));
  }
  // The count covers every byte after itself: address, data and checksum.
  if (bytes[0] + 1u != bytes.size()) return ::testing::AssertionFailure() << "count: " << line;
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // The S-record checksum is the ones' complement of the other bytes' sum, so all bytes together
  // sum to 0xFF modulo 256. For example, "S0030000FC" gives 0x03 + 0x00 + 0x00 + 0xFC = 0xFF.
  if (sum % 256 != 0xFF) return ::testing::AssertionFailure() << "checksum: " << line;
  // Big-endian 24-bit address taken from the three bytes after the count.
  record.address = (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
  // The data lies between the four leading bytes (count and address) and the final checksum byte.
  record.data.assign(bytes.begin() + 4, bytes.end() - 1);
  return ::testing::AssertionSuccess();
}

// The stand-in's shape; a build that carries the receiver's firmware checks
// its file when it embeds it.
constexpr int kStandInLineCount = 15129;

class EmbeddedFirmware : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CarriesStandInFirmware()) GTEST_SKIP() << "this build carries the receiver's firmware";
  }
  // Filled once for the whole suite and deleted in TearDownTestSuite, so every test reads the same
  // lines.
  static void SetUpTestSuite() {
    lines_ = new FirmwareLines;
    lines_->FillFirmwareLines();
  }
  static void TearDownTestSuite() { delete lines_; }

  // Slot 0 holds the header and the last slot holds the end record, so only slots 1 to
  // kStandInLineCount - 2 are decoded. EXPECT keeps decoding after a bad line, and that line's
  // record stays default: address 0, no data.
  std::vector<DataRecord> DecodeAll() {
    std::vector<DataRecord> records(kStandInLineCount - 2);
    for (int slot = 1; slot < kStandInLineCount - 1; ++slot) {
      EXPECT_TRUE(DecodeS2(lines_->Line(slot), records[slot - 1])) << "slot " << slot;
    }
    return records;
  }

  static FirmwareLines* lines_;
};

FirmwareLines* EmbeddedFirmware::lines_ = nullptr;

// A FirmwareLines that was never filled reports 0 lines, so the count comes from
// FillFirmwareLines. Every slot after the S8 end record, up to kSlotCount, must be empty.
TEST_F(EmbeddedFirmware, SlotsHoldTheResourceFramedByHeaderAndTermination) {
  auto empty = std::make_unique<FirmwareLines>();
  EXPECT_EQ(empty->FirmwareLineCount(), 0);
  ASSERT_EQ(lines_->FirmwareLineCount(), 15129);
  EXPECT_EQ(lines_->Line(0), "S0030000FC");
  EXPECT_EQ(lines_->Line(15128), "S804000000FB");
  for (int slot = 15129; slot < FirmwareLines::kSlotCount; ++slot) {
    ASSERT_TRUE(lines_->Line(slot).empty()) << slot;
  }
  std::unordered_set<std::string_view> distinct;
  std::size_t characters = 0;
  for (int slot = 0; slot < kStandInLineCount; ++slot) {
    distinct.insert(lines_->Line(slot));
    characters += lines_->Line(slot).size();
  }
  EXPECT_EQ(distinct.size(), 15129u) << "no two lines are the same";
  EXPECT_GT(characters, 1'100'000u);
  EXPECT_LT(characters, 1'200'000u);
}

// next_free starts at the image's first address and moves past each record. ASSERT_GE therefore
// demands ascending records that neither overlap nor start below the image.
TEST_F(EmbeddedFirmware, DataRecordsAreOrderedDisjointAndVaried) {
  const std::vector<DataRecord> records = DecodeAll();
  std::uint32_t next_free = MemoryImage::kFirstAddress;
  int full = 0, gaps = 0, unaligned = 0;
  for (const DataRecord& record : records) {
    ASSERT_GE(record.address, next_free) << std::hex << record.address;
    ASSERT_GE(record.data.size(), 1u);
    ASSERT_LE(record.data.size(), 32u);
    ASSERT_FALSE(std::all_of(record.data.begin(), record.data.end(),
                             [](std::uint8_t b) { return b == 0xFF; }))
        << std::hex << record.address;
    full += record.data.size() == 32;
    gaps += record.address > next_free;
    unaligned += record.address % 16 != 0;
    next_free = record.address + static_cast<std::uint32_t>(record.data.size());
  }
  // The last record must end at or before the top address plus one.
  EXPECT_LE(next_free, MemoryImage::kLastAddress + 1);
  EXPECT_GT(full, static_cast<int>(records.size()) / 2) << "most records carry 32 bytes";
  EXPECT_LT(full, static_cast<int>(records.size())) << "some carry fewer";
  EXPECT_GT(gaps, 100);
  EXPECT_GT(unaligned, 1000);
}

TEST_F(EmbeddedFirmware, StartupImageHoldsExactlyTheRecordsBytes) {
  // Every byte starts as 0xFF, so bytes that no record covers are expected erased.
  std::vector<std::uint8_t> expected(MemoryImage::kLineCount * MemoryImage::kLineSize, 0xFF);
  for (const DataRecord& record : DecodeAll()) {
    std::copy(record.data.begin(), record.data.end(),
              expected.begin() + (record.address - MemoryImage::kFirstAddress));
  }
  auto image = NewImage();
  // This 0x7F must be gone after BuildStartupImage unless a record stores a byte there.
  image->Store(MemoryImage::kFirstLine, 0, 0x7F);  // stale content that start-up clears
  BuildStartupImage(*image, *lines_);
  for (std::uint32_t offset = 0; offset < expected.size(); ++offset) {
    ASSERT_EQ(ByteAt(*image, MemoryImage::kFirstAddress + offset), expected[offset])
        << std::hex << MemoryImage::kFirstAddress + offset;
  }
  bool top_block_used = false;
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    const auto first = expected.begin() + (line - MemoryImage::kFirstLine) * 16;
    const bool holds_data = std::any_of(first, first + 16, [](std::uint8_t b) { return b < 0xFF; });
    ASSERT_EQ(image->LineUsed(line), holds_data) << std::hex << line;
    top_block_used |= holds_data && line >= 0xFF00;
  }
  EXPECT_TRUE(top_block_used) << "the top block 0xFF000..0xFFFFF holds data";
}

// A fresh parser and image read every slot in order, and each line must end inside the image with
// status kParseAccepted.
TEST_F(EmbeddedFirmware, EveryLineIsAcceptedInsideTheImage) {
  auto image = NewImage();
  RecordParser parser(*image);
  for (int slot = 0; slot < lines_->FirmwareLineCount(); ++slot) {
    ASSERT_EQ(parser.ParseSRecord(lines_->Line(slot)), RecordEnd::kLineDone) << slot;
    ASSERT_EQ(parser.ParseStatus(), kParseAccepted) << slot;
  }
}

}  // namespace
}  // namespace vk

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "image/ImageFile.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

using test::ImageHoldsOnly;
using test::MessageRecorder;
using test::NewImage;
using test::TempDir;

const Message kFileOpenError{"File Open Error", "ERROR", kStopMessage};

Message ParseError(int code, int line) {
  return Message{
      "Error Code = " + std::to_string(code) + " ; line number = " + std::to_string(line), "Error",
      kExclamationMessage};
}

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

class LoadImageFileTest : public ::testing::Test {
 protected:
  // An image that already holds data, so that clearing shows.
  void SetUp() override { image_->Store(0x9000, 0, 0x42); }

  std::uint8_t Load(std::string_view name, std::string_view content) {
    return LoadImageFile(dir_.Write(name, content), *image_, messages_);
  }

  TempDir dir_;
  std::unique_ptr<MemoryImage> image_ = NewImage();
  MessageRecorder messages_;
};

TEST_F(LoadImageFileTest, GoodFilesLoadSilentlyWithAnyLineEnd) {
  struct Row {
    const char* name;
    std::string content;
  };
  const Row rows[] = {
      {"crlf.mot", "S0030000FC\r\nS2060800100102E6\r\nS9030000FC\r\n"},
      {"lf.s19", "S0030000FC\nS2060800100102E6\nS9030000FC\n"},
      {"cr.txt", "S0030000FC\rS2060800100102E6\rS9030000FC\r"},
      {"no_end.mot", "S0030000FC\r\nS2060800100102E6"},
      {"intel.hex", ":0200000280007C\r\n:020010000102EB\r\n:00000001FF\r\n"},
      {"intel_lf.HEX", ":0200000280007C\n:020010000102EB\n:00000001FF"},
  };
  for (const Row& row : rows) {
    auto image = NewImage();
    image->Store(0x9000, 0, 0x42);
    MessageRecorder messages;
    EXPECT_EQ(LoadImageFile(dir_.Write(row.name, row.content), *image, messages), 1) << row.name;
    EXPECT_TRUE(messages.shown.empty()) << row.name;
    EXPECT_TRUE(ImageHoldsOnly(*image, 0x80010, {0x01, 0x02})) << row.name;
  }
}

TEST_F(LoadImageFileTest, EmptyFileLeavesTheImageCleared) {
  EXPECT_EQ(Load("empty.mot", ""), 1);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80000, {}));
}

TEST_F(LoadImageFileTest, EndOfFileRecordAloneLoads) {
  EXPECT_EQ(Load("only_end.hex", ":00000001FF\r\n"), 1);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80000, {}));
}

TEST_F(LoadImageFileTest, RefusedLineStopsTheLoadWithItsCodeAndNumber) {
  struct Row {
    const char* name;
    std::string content;
    Message message;
    std::vector<std::uint8_t> stored_at_80010;
  };
  const Row rows[] = {
      {"trailing_empty.mot", "S0030000FC\r\nS2060800100102E6\r\n\r\n", ParseError(9, 3), {1, 2}},
      {"small_s.mot", "s2060800100102E6\r\nS2060800100102E6\r\n", ParseError(9, 1), {}},
      {"bad_sum.hex",
       ":0200000280007C\r\n:020010000102EB\r\n:02001000030401\r\n:02001000050600\r\n",
       ParseError(8, 3),
       {1, 2}},
      {"linear.hex", ":0200000280007C\n:020000040008F2\n:020010000102EB\n", ParseError(10, 2), {}},
      {"srec_as_hex.hex", "S2060800100102E6\n", ParseError(9, 1), {}},
  };
  for (const Row& row : rows) {
    auto image = NewImage();
    MessageRecorder messages;
    EXPECT_EQ(LoadImageFile(dir_.Write(row.name, row.content), *image, messages), 0) << row.name;
    EXPECT_EQ(messages.shown, std::vector<Message>{row.message}) << row.name;
    EXPECT_TRUE(ImageHoldsOnly(*image, 0x80010, row.stored_at_80010)) << row.name;
  }
}

TEST_F(LoadImageFileTest, S1RecordEndsWithFileOpenErrorKeepingEarlierBytes) {
  EXPECT_EQ(Load("s1.s19", "S2060800100102E6\r\nS107000011223344FF\r\nS2060800200304D2\r\n"), 0);
  EXPECT_EQ(messages_.shown, std::vector<Message>{kFileOpenError});
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, {1, 2}));
}

TEST_F(LoadImageFileTest, RecordLeavingTheImageKeepsItsBytesBeforeTheTop) {
  EXPECT_EQ(Load("top.mot", "S2070FFFFE010203EA\n"), 0);
  EXPECT_EQ(messages_.shown, std::vector<Message>{kFileOpenError});
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0xFFFFE, {1, 2}));
}

TEST_F(LoadImageFileTest, UnopenableFileLeavesTheImageUntouched) {
  const auto missing = dir_.path() / "missing.mot";
  EXPECT_EQ(LoadImageFile(missing, *image_, messages_), 0);
  EXPECT_EQ(LoadImageFile(dir_.path(), *image_, messages_), 0);  // a folder
  EXPECT_EQ(messages_.shown, (std::vector<Message>{kFileOpenError, kFileOpenError}));
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x90000, {0x42}));
}

#ifndef _WIN32
// A device never ends: reading it line by line would never return.
TEST_F(LoadImageFileTest, DeviceIsRefusedInsteadOfReadForEver) {
  EXPECT_EQ(LoadImageFile("/dev/zero", *image_, messages_), 0);
  EXPECT_EQ(messages_.shown, std::vector<Message>{kFileOpenError});
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x90000, {0x42}));
}
#endif

TEST_F(LoadImageFileTest, FailedLoadThenMissingFileReportsFileOpenError) {
  EXPECT_EQ(Load("bad.mot", "S2060800100102E6\nX\n"), 0);
  EXPECT_EQ(LoadImageFile(dir_.path() / "gone.mot", *image_, messages_), 0);
  EXPECT_EQ(messages_.shown, (std::vector<Message>{ParseError(9, 2), kFileOpenError}));
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, {1, 2}));
}

TEST_F(LoadImageFileTest, SegmentBaseDoesNotCarryIntoTheNextFile) {
  ASSERT_EQ(Load("first.hex", ":0200000280007C\n:020010000102EB\n"), 1);
  EXPECT_EQ(Load("second.hex", ":020010000102EB\n"), 0);
  EXPECT_EQ(messages_.shown, std::vector<Message>{ParseError(5, 1)});
}

TEST_F(LoadImageFileTest, VeryLongLineIsReadLikeAnyOther) {
  // A record whose count runs past 1 KB of text: only the pairs up to the
  // count matter, the rest of the line is ignored.
  const std::string line = "S2060800100102E6" + std::string(5000, '7');
  EXPECT_EQ(Load("long.mot", line + "\n" + line), 1);
  EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, {1, 2}));
  EXPECT_EQ(Load("long.hex", ":" + std::string(5000, '0') + "\n"), 0);
  EXPECT_EQ(messages_.shown, std::vector<Message>{ParseError(3, 1)});
}

}  // namespace
}  // namespace vk

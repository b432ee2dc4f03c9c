// One table over the files a user may drop, hostile and harmless: what the
// load comes to, the box it gives (first line, title, style and the second
// paragraph), and that after every failure the image in use is byte for
// byte what it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/ImageMessages.h"
#include "image/FirmwareLines.h"
#include "image/ImageFile.h"
#include "tests/image/ImageTestSupport.h"
#include "tests/window/WindowFixture.h"

namespace vk {
namespace {

using test::HexLine;
using test::ImageHoldsOnly;
using test::SameImage;
using test::SLine;
using test::TempDir;

// The file the row drops: written from `content`, or made by `make`.
struct HostileFile {
  const char* name;
  std::string content;
  // A row with a `box` must fail to load with exactly that message, and it must leave the image as
  // it was; a row without one must load and leave only the two bytes noted here.
  std::optional<Message> box;  // nullopt: the file loads, storing 01 02 at 0x80010
  // When set, `make` supplies the path and `content` is ignored; this covers folders, pipes,
  // devices, sparse files and missing paths, which cannot be written as text.
  std::function<std::filesystem::path(const TempDir&)> make = nullptr;
  // gtest calls this to print a failing parameter, so a failure shows the row's name rather than
  // its raw bytes.
  friend void PrintTo(const HostileFile& row, std::ostream* out) { *out << row.name; }
};

// This record is the only data in every row that loads, so `ImageHoldsOnly` can check each
// successful load against the same single pair of bytes.
const std::string kGood = SLine('2', "080010", "0102");
const std::string kEnd = "S9030000FC";
// Every failure box ends with this sentence, which is why each failing row must also leave the
// image byte for byte as before.
const std::string kUnchanged = "\nThe image that Start writes is unchanged.";

// Builds a per-line parse failure box: `LineError(9, 1, cause)` gives the text "Error Code = 9 ;
// line number = 1", the title "Error", the exclamation style, and the detail "{file}\n" + cause +
// kUnchanged.
Message LineError(int code, int line, const std::string& cause) {
  // The detail begins with the six-character placeholder "{file}", which the test replaces with
  // the dropped path before comparing.
  return Message{
      "Error Code = " + std::to_string(code) + " ; line number = " + std::to_string(line), "Error",
      kExclamationMessage, "{file}\n" + cause + kUnchanged};
}

// Builds a box for failures that are not tied to a numbered line, such as the kind of file or its
// size, with a fixed first line, the title "ERROR" and the stop style.
Message OpenError(const std::string& cause) {
  return Message{"File Open Error", "ERROR", kStopMessage, "{file}\n" + cause + kUnchanged};
}

std::filesystem::path Fifo(const TempDir& dir) {
  const auto path = dir.path() / "pipe.mot";
  // The helper uses EXPECT because gtest's ASSERT macros only work in functions that return void;
  // if mkfifo fails, the failure is recorded and the path is still returned.
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  return path;
}

// Sparse: the size is refused before a byte is read.
std::filesystem::path Oversize(const TempDir& dir) {
  // The file starts as a small file holding one valid line, so only its size can cause the
  // refusal.
  const auto path = dir.Write("huge.mot", kGood + "\n");
  // 33ull << 20 is 33 × 1,048,576 = 34,603,008 bytes; the expected box reports this as 33.0 MB,
  // against a limit of 32.0 MB.
  std::filesystem::resize_file(path, 33ull << 20);
  return path;
}

// Each row has a file name, its content, the expected box (or nullopt when the file must load),
// and an optional maker for the path.
const HostileFile kFiles[] = {
    {"crlf.mot", "S0030000FC\r\n" + kGood + "\r\nS9030000FC\r\n", std::nullopt},
    {"byte_order_mark.mot", "\xEF\xBB\xBF" + kGood + "\r\n" + kEnd + "\r\n", std::nullopt},
    {"trailing_blank_lines.mot", kGood + "\r\n" + kEnd + "\r\n\r\n  \r\n\t\n", std::nullopt},
    {"ctrl_z_after_the_end.mot", kGood + "\r\n" + kEnd + "\r\n\x1A", std::nullopt},
    {"ctrl_z_on_the_end_record.mot", kGood + "\r\n" + kEnd + "\x1A", std::nullopt},
    {"ctrl_z_on_the_last_line.hex", ":020000040008F2\n:020010000102EB\n:00000001FF\x1A",
     std::nullopt},
    {"nul_padding.mot", kGood + "\r\n" + kEnd + "\r\n" + std::string(300, '\0'), std::nullopt},
    {"cr_cr_lf.mot", "S0030000FC\r\r\n" + kGood + "\r\r\nS9030000FC\r\r\n", std::nullopt},
    {"lf_cr.mot", "S0030000FC\n\r" + kGood + "\n\r" + kEnd + "\n\r", std::nullopt},
    // The first record says what a file is, not its name.
    {"s_records_named.HEX", "S0030000FC\r\n" + kGood + "\r\n" + kEnd + "\r\n", std::nullopt},
    // srec_cat's default record length, stored across image lines.
    {"srec_cat_32_byte_record.hex",
     ":020000040008F2\n" + HexLine("0010", "00", "0102" + std::string(60, 'F')) + "\n:00000001FF\n",
     std::nullopt},
    {"lower_case.mot", "s0030000fc\n",
     LineError(9, 1,
               "Line 1: the line is empty or does not begin with \"S\" (read as S-records: the "
               "name does not end in HEX).")},
    {"truncated_last_line.mot", kGood + "\r\n" + SLine('2', "080020", "0304").substr(0, 11),
     LineError(12, 2,
               "Line 2: the line is shorter than its byte count announces (the file is cut "
               "short).")},
    {"count_alone.mot", kGood + "\nS2FF080000\n",
     LineError(12, 2,
               "Line 2: the line is shorter than its byte count announces (the file is cut "
               "short).")},
    {"wrong_checksum.mot", kGood + "\n" + SLine('2', "080020", "03") + "\nS2060800100102E7\n",
     LineError(11, 3, "Line 3: the record's checksum is wrong (the file is damaged).")},
    {"bad_02_checksum.hex", ":0200000280007D\n:020010000102EB\n",
     LineError(13, 1, "Line 1: the address record's checksum is wrong (the file is damaged).")},
    {"bad_04_checksum.hex", ":020000040009F2\n:020010000102EB\n",
     LineError(13, 1, "Line 1: the address record's checksum is wrong (the file is damaged).")},
    {"wrong_count_02.hex", ":0300000280000079\n:020010000102EB\n",
     LineError(14, 1, "Line 1: the address record does not carry exactly two bytes.")},
    {"no_data.mot", "S0030000FC\r\nS9030000FC\r\n",
     LineError(15, 2, "The file holds no firmware data: none of its 2 lines stores a byte.")},
    {"empty.mot", "",
     LineError(15, 0, "The file holds no firmware data: none of its 0 lines stores a byte.")},
    {"prose.txt", "Firmware notes\nsee the manual\n",
     LineError(9, 1,
               "Line 1: the line is empty or does not begin with \"S\" (read as S-records: the "
               "name does not end in HEX).")},
    {"prose_starting_with_S.txt", "Setup notes\nSee the manual\n",
     LineError(21, 1, "Line 1: the record type is not one of S0 to S3 or S5 to S9.")},
    {"blank_line_in_the_middle.mot", kGood + "\r\n\r\n" + kGood + "\r\n",
     LineError(9, 2,
               "Line 2: the line is empty or does not begin with \"S\" (the file's first record "
               "is an S-record).")},
    {"s_record_below_the_flash.mot",
     kGood + "\n" + SLine('2', "080020", "03") + "\n" + SLine('2', "07FFF0", "11") + "\n",
     OpenError("Line 3: address 0x7FFF0 lies outside the receiver's flash (0x80000-0xFFFFF).")},
    {"hex_record_above_the_flash.hex", ":020000040010EA\n:020010000102EB\n",
     LineError(5, 2,
               "Line 2: address 0x100010 lies outside the receiver's flash (0x80000-0xFFFFF).")},
    {"cut_at_a_line_boundary.mot", "S0030000FC\r\n" + kGood + "\r\n",
     LineError(16, 2,
               "Line 2: the file ends after this line without its end record (S7, S8 or S9, or a "
               "closing S5 count): it is cut short.")},
    {"cut_intel_hex.hex", ":020000040008F2\n:020010000102EB\n",
     LineError(16, 2,
               "Line 2: the file ends after this line without its end record (:00000001FF): it is "
               "cut short.")},
    {"two_files_joined.mot",
     kGood + "\n" + kEnd + "\n" + SLine('2', "080020", "03") + "\n" + kEnd + "\n",
     LineError(17, 3,
               "Line 3: the file goes on after its end record (line 2): two files joined, or a "
               "record misplaced.")},
    {"overlapping_records.mot", kGood + "\n" + SLine('2', "080011", "05") + "\n" + kEnd + "\n",
     LineError(18, 2,
               "Line 2: address 0x80011 was already stored by line 1 (records overlap: each flash "
               "byte may be stored only once).")},
    {"letter_O_for_zero.mot", kGood + "\nS2060800200O02D7\n" + kEnd + "\n",
     LineError(19, 2,
               "Line 2: column 12 holds \"O\", which is not a hexadecimal digit (the file is "
               "damaged).")},
    {"trailing_space.hex", ":020000040008F2\n:020010000102EB \n:00000001FF\n",
     LineError(19, 2,
               "Line 2: column 16 holds a space, which is not a hexadecimal digit (the file is "
               "damaged).")},
    {"damaged_start_address.hex",
     ":020000040008F2\n:020010000102EB\n:0400000500080000EE\n:00000001FF\n",
     LineError(20, 3,
               "Line 3: the end or start-address record's checksum is wrong (the file is "
               "damaged).")},
    {"damaged_end_record.mot", kGood + "\nS9030000FD\n",
     LineError(11, 2, "Line 2: the record's checksum is wrong (the file is damaged).")},
    {"type_0A.hex", ":020000040008F2\n:0200100A0102E1\n:00000001FF\n",
     LineError(10, 2, "Line 2: the record type is not one of 00 to 05.")},
    {"reserved_S4.mot", kGood + "\n" + SLine('4', "080020", "03") + "\n" + kEnd + "\n",
     LineError(21, 2, "Line 2: the record type is not one of S0 to S3 or S5 to S9.")},
    {"record_count_disagrees.mot", kGood + "\nS5030002FA\n",
     LineError(22, 2,
               "Line 2: the record count says 2 data records, but 1 came before it (a line is "
               "missing or added).")},
    {"folder", "", OpenError("This is a folder, not a firmware file."),
     [](const TempDir& dir) { return dir.path(); }},
    {"fifo", "", OpenError("This is a device or pipe, not a plain file."), Fifo},
    {"device", "", OpenError("This is a device or pipe, not a plain file."),
     [](const TempDir&) { return std::filesystem::path("/dev/zero"); }},
    {"oversize", "", OpenError("The file holds 33.0 MB; no firmware file is larger than 32.0 MB."),
     Oversize},
    {"missing", "", OpenError("The file could not be opened: no such file or directory."),
     [](const TempDir& dir) { return dir.path() / "missing.mot"; }},
};

// Each test gets a fresh pair of images: `image_` is the one the load writes into, and `before_`
// is the snapshot it is compared against after a failure.
class HostileFiles : public ::testing::TestWithParam<HostileFile> {
 protected:
  // The image in use: the carried one, as after start-up.
  void SetUp() override {
    // `lines` is only needed as an argument to `BuildStartupImage`; the test reads from it nowhere
    // else.
    auto lines = std::make_unique<FirmwareLines>();
    // The snapshot is copied after start-up is built, so `before_` holds the image in use at that
    // point, not an empty one.
    BuildStartupImage(*image_, *lines);
    *before_ = *image_;
  }

  // `before_` is a separate image, so the copy made in SetUp is unaffected by whatever the load
  // writes into `image_`.
  std::unique_ptr<MemoryImage> image_ = test::NewImage();
  std::unique_ptr<MemoryImage> before_ = test::NewImage();
};

TEST_P(HostileFiles, LoadOrLeaveTheImageWithABoxThatSaysWhy) {
  const HostileFile& row = GetParam();
  const TempDir dir;
  // Rows with a maker take their path from it; every other row writes its content to a file with
  // the row's name, so the file's extension is part of what is tested.
  const std::filesystem::path path = row.make ? row.make(dir) : dir.Write(row.name, row.content);
  // The load writes straight into the image in use, with no copy taken first.
  const LoadOutcome outcome = LoadImageFile(path, *image_);
  if (!row.box) {
    // ASSERT stops the test here, so `ImageHoldsOnly` never inspects an image that failed to load;
    // `DescribeFailure` explains in the log why the load failed.
    ASSERT_TRUE(outcome.Loaded()) << DescribeFailure(outcome);
    EXPECT_TRUE(ImageHoldsOnly(*image_, 0x80010, {0x01, 0x02}));
    return;
  }
  ASSERT_FALSE(outcome.Loaded());
  Message expected = *row.box;
  // Replaces the placeholder "{file}" (six characters) with the real path, e.g. "{file}\nLine 1:
  // …" becomes "/tmp/…/prose.txt\nLine 1: …".
  expected.detail.replace(0, 6, path.string());
  EXPECT_EQ(LoadFailureMessage(path.string(), outcome), expected);
  // Every failure must leave the image exactly as it was after start-up.
  EXPECT_TRUE(SameImage(*before_, *image_));
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, ::testing::ValuesIn(kFiles), [](const auto& info) {
  std::string name = info.param.name;
  // gtest accepts only letters, digits and underscores in a test name, so "crlf.mot" becomes
  // "crlf_mot" and "byte_order_mark.mot" becomes "byte_order_mark_mot".
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
});

// The checksum box adds up what lies in the flash; a range typed otherwise
// says in the second paragraph what was summed.
TEST(CheckSumBox, SaysWhenTheRangeIsNotSummedAsTyped) {
  auto image = test::NewImage();
  image->Store(0x8000, 0, 0x01);  // 0x80000
  // Every detail that names the flash uses this same text, so the clipped-range rows differ only
  // in the range.
  const std::string flash = "the flash (80000..FFFFF)";
  // `shown` is the box's first line; `detail` stays empty only when the typed range is summed as
  // typed.
  struct Row {
    const char* first;
    const char* last;
    const char* shown;
    std::string detail;
  };
  // A partly outside range is clipped, not refused: 10000..80001 shows the same "100" as
  // 80000..80001. Empty fields are read as 0..0, and a reversed range sums nothing.
  const Row rows[] = {
      {"80000", "80001", "100", ""},
      {"E0000", "FFFFF", "1FE0000", ""},
      {"10000", "80001", "100",
       "10000..80001 reaches outside " + flash + ": only 80000..80001 is summed."},
      {"FFFFF", "FFFFFFFF", "FF",
       "FFFFF..FFFFFFFF reaches outside " + flash + ": only FFFFF..FFFFF is summed."},
      {"FFFFF", "E0000", "0",
       "The first address, FFFFF, is above the last, E0000: nothing is summed."},
      {"0", "FFF", "0", "0..FFF lies outside " + flash + ": nothing is summed."},
      {"", "", "0", "0..0 lies outside " + flash + ": nothing is summed."},
  };
  for (const Row& row : rows) {
    // The row's range is streamed with the result, so a failure names the row that failed.
    EXPECT_EQ(CheckSumMessage(*image, row.first, row.last),
              (Message{row.shown, "CHECK SUM", kPlainMessage, row.detail}))
        << row.first << ".." << row.last;
  }
}

// The system refuses to open it: the cause is the system's, in its words.
TEST(UnreadableFile, BoxSaysPermissionDenied) {
  // Removing every permission does not stop root from reading a file, so under root the expected
  // denial would never happen.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const TempDir dir;
  const auto path = dir.Write("locked.mot", kGood + "\n");
  // With every permission bit cleared, the open fails inside the system, and the box must repeat
  // the system's own cause.
  std::filesystem::permissions(path, std::filesystem::perms::none);
  auto image = test::NewImage();
  const LoadOutcome outcome = LoadImageFile(path, *image);
  // The detail starts with the name passed to `LoadFailureMessage`, not with the full path,
  // followed by the system's cause and then kUnchanged.
  EXPECT_EQ(LoadFailureMessage("locked.mot", outcome).detail,
            "locked.mot\nThe file could not be opened: permission denied." + kUnchanged);
}

}  // namespace
}  // namespace vk

// Files written by real producers of S-records and Intel HEX (binutils'
// objcopy and SRecord's srec_cat) from one random binary placed at 0x80000
// load back to exactly that binary, whatever their record length and however
// they close the file (an end record, a start address before it, or only the
// S5 count that srec_cat writes when it has no start address).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "image/ImageFile.h"
#include "image/RecordParser.h"

namespace vk {
namespace {

using test::ByteAt;
using test::NewImage;
using test::TempDir;

constexpr std::size_t kImageBytes = 0x80000;

// Random bytes with erased stretches: whole 16-byte lines and a whole
// kilobyte of 0xFF, so that unused lines exist among used ones.
std::vector<char> RandomFirmware() {
  std::mt19937 random(52);
  std::vector<char> bytes(kImageBytes);
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  for (std::size_t line = 0; line < kImageBytes / 16; line += 7) {
    std::fill_n(bytes.begin() + line * 16, 16, '\xFF');
  }
  std::fill_n(bytes.begin() + 0x3000, 1024, '\xFF');
  return bytes;
}

struct Producer {
  const char* name;
  const char* file;
  const char* command;      // {in} and {out} are replaced by the paths
  const char* data_prefix;  // a record that shows the producer wrote the format asked for
  friend void PrintTo(const Producer& producer, std::ostream* out) { *out << producer.command; }
};

std::string Expand(std::string command, const std::string& in, const std::string& out) {
  command.replace(command.find("{in}"), 4, in);
  command.replace(command.find("{out}"), 5, out);
  return command;
}

bool HoldsLineStartingWith(const std::filesystem::path& file, std::string_view prefix) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) return true;
  }
  return false;
}

class ProducerFile : public ::testing::TestWithParam<Producer> {};

TEST_P(ProducerFile, LoadsBackToTheBinary) {
#ifdef _WIN32
  GTEST_SKIP() << "the producers are run through a POSIX shell";
#endif
  const Producer& producer = GetParam();
  const TempDir dir;
  const std::vector<char> firmware = RandomFirmware();
  const auto binary = dir.Write("firmware.bin", std::string_view(firmware.data(), firmware.size()));
  const auto file = dir.path() / producer.file;
  const std::string command = Expand(producer.command, binary.string(), file.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(HoldsLineStartingWith(file, producer.data_prefix)) << producer.data_prefix;

  auto image = NewImage();
  const LoadOutcome outcome = LoadImageFile(file, *image);
  ASSERT_TRUE(outcome.Loaded()) << DescribeFailure(outcome);
  for (std::size_t offset = 0; offset < kImageBytes; ++offset) {
    ASSERT_EQ(ByteAt(*image, static_cast<std::uint32_t>(0x80000 + offset)),
              static_cast<std::uint8_t>(firmware[offset]))
        << std::hex << 0x80000 + offset;
  }
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    const auto first = firmware.begin() + (line - MemoryImage::kFirstLine) * 16;
    const bool holds_data = std::any_of(first, first + 16, [](char b) { return b != '\xFF'; });
    ASSERT_EQ(image->LineUsed(line), holds_data) << std::hex << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Image, ProducerFile,
    ::testing::Values(
        Producer{"objcopy_S2", "objcopy_s2.mot",
                 "objcopy -I binary -O srec --change-addresses 0x80000 {in} {out}", "S214"},
        Producer{"objcopy_S3", "objcopy_s3.s19",
                 "objcopy -I binary -O srec --srec-forceS3 --change-addresses 0x80000 {in} {out}",
                 "S315"},
        Producer{"objcopy_Intel_HEX", "objcopy.hex",
                 "objcopy -I binary -O ihex --change-addresses 0x80000 {in} {out}", ":02000002"},
        // The start address comes out as a type-03 record below 1 MB and as
        // a type-05 record from 1 MB on; both store nothing.
        Producer{"objcopy_Intel_HEX_low_entry", "objcopy_low_entry.hex",
                 "objcopy -I binary -O ihex --change-addresses 0x80000 --set-start 0x1234 {in} "
                 "{out}",
                 ":04000003"},
        Producer{"objcopy_Intel_HEX_high_entry", "objcopy_high_entry.hex",
                 "objcopy -I binary -O ihex --change-addresses 0x80000 --set-start 0x80000 {in} "
                 "{out}",
                 ":04000005"},
        Producer{"srec_cat_Intel_HEX_16_bytes", "srec_cat_16.hex",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -intel -output_block_size=16",
                 ":020000040008F2"},
        // srec_cat's default record length.
        Producer{"srec_cat_Intel_HEX_32_bytes", "srec_cat_32.hex",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -intel", ":20000000"},
        Producer{"srec_cat_Intel_HEX_255_bytes", "srec_cat_255.hex",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -intel -output_block_size=255",
                 ":FF000000"},
        Producer{"srec_cat_Intel_HEX_with_start_address", "srec_cat_start.hex",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -intel "
                 "-execution-start-address=0x80000",
                 ":0400000500080000EF"},
        // Without a start address srec_cat closes the file with its S5 count.
        Producer{"srec_cat_S2", "srec_cat_s2.mot",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -motorola -address-length=3",
                 "S224"},
        Producer{"srec_cat_S2_with_start_address", "srec_cat_s2_start.mot",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -motorola -address-length=3 "
                 "-execution-start-address=0x80000",
                 "S804080000F3"},
        Producer{"srec_cat_S3", "srec_cat_s3.srec",
                 "srec_cat {in} -binary -offset 0x80000 -o {out} -motorola -address-length=4",
                 "S325"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk

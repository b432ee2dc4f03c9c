// How much of the flash an image fills, and the sentence that says so before
// the flash is erased for an image that leaves empty what the carried
// firmware fills.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/ImageCoverage.h"
#include "tests/image/ImageTestSupport.h"

namespace vk {
namespace {

// Fills `bytes` from `first` on with a value below 0xFF.
void Fill(MemoryImage& image, std::uint32_t first, std::uint32_t bytes) {
  for (std::uint32_t address = first; address < first + bytes; ++address)
    image.Store(static_cast<int>(address / 16), static_cast<int>(address % 16), 0x5A);
}

FilledBlocks AllBlocks() { return FilledBlocks().set(); }

struct CoverageRow {
  const char* name;
  std::function<void(MemoryImage&)> fill;
  FilledBlocks carried;
  std::optional<std::string> sentence;  // nullopt: refills, nothing to ask
};

const std::string kPartialEnd =
    " blocks will be left erased: the receiver will not start from them. Write it anyway?";

TEST(PartialImage, SentenceNamesTheFileItsRangeAndWhatStaysEmpty) {
  const CoverageRow rows[] = {
      {"32 KB from the flash's start", [](MemoryImage& image) { Fill(image, 0x80000, 0x8000); },
       AllBlocks(),
       "good.s19 fills 32 of the 508 blocks, 0x80000-0x87FFF. The other 476" + kPartialEnd},
      {"one line in the middle", [](MemoryImage& image) { Fill(image, 0xC0010, 16); }, AllBlocks(),
       "good.s19 fills 1 of the 508 blocks, 0xC0010-0xC001F. The other 507" + kPartialEnd},
      {"every block below the top block", [](MemoryImage& image) { Fill(image, 0x80000, 0x7F000); },
       AllBlocks(), std::nullopt},
      // A byte anywhere in a block counts for the block.
      {"one line in every block",
       [](MemoryImage& image) {
         for (std::uint32_t block = 0x80000; block < 0xFF000; block += 0x400)
           Fill(image, block + 0x3F0, 16);
       },
       AllBlocks(), std::nullopt},
      {"the carried firmware's blocks only",
       [](MemoryImage& image) { Fill(image, 0x80000, 0x800); }, FilledBlocks(0b11), std::nullopt},
      {"one of the carried firmware's blocks missing",
       [](MemoryImage& image) { Fill(image, 0x80400, 0x400); }, FilledBlocks(0b11),
       "good.s19 fills 1 of the 508 blocks, 0x80400-0x807FF. The other 507" + kPartialEnd},
      // The top block is the service code's: it refills nothing below it.
      {"the top block alone", [](MemoryImage& image) { Fill(image, 0xFF000, 0x1000); }, AllBlocks(),
       "good.s19 fills 0 of the 508 blocks, 0xFF000-0xFFFFF. The other 508" + kPartialEnd},
  };
  for (const CoverageRow& row : rows) {
    auto image = test::NewImage();
    row.fill(*image);
    EXPECT_EQ(PartialImageSentence("good.s19", *image, row.carried), row.sentence) << row.name;
  }
}

TEST(PartialImage, QuestionCarriesTheSentenceWithTheExclamationIcon) {
  const Message question = PartialImageQuestion("good.s19 fills 32 of the 508 blocks.");
  EXPECT_EQ(question.text, "good.s19 fills 32 of the 508 blocks.");
  EXPECT_EQ(question.style, kExclamationMessage);
  EXPECT_TRUE(question.yes_button.empty());  // plain Yes and No, No the default
}

TEST(PartialImage, CarriedFirmwareFillsBlocksThatAPartialFileLeavesEmpty) {
  EXPECT_EQ(kFlashBlocks, 508);
  EXPECT_GT(CarriedFirmwareBlocks().count(), 32u);
  auto image = test::NewImage();
  Fill(*image, 0x80000, 0x8000);
  EXPECT_TRUE(PartialImageSentence("good.s19", *image, CarriedFirmwareBlocks()).has_value());
}

}  // namespace
}  // namespace vk

/*
 * Tests MemoryImage's cells and per-line used flags. ClearImage resets every cell to 0xFF and
 * clears every flag. A flag is set only by storing a byte below 0xFF, and it stays set after that
 * byte is overwritten with 0xFF.
 */
#include <gtest/gtest.h>

#include <memory>

#include "image/MemoryImage.h"

namespace vk {
namespace {

TEST(MemoryImage, ClearImageErasesCellsAndFlags) {
  auto image = std::make_unique<MemoryImage>();
  image->Store(0x8000, 3, 0x12);
  image->Store(0xFFFF, 15, 0x00);
  image->ClearImage();
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    ASSERT_FALSE(image->LineUsed(line)) << std::hex << line;
    for (int column = 0; column < MemoryImage::kLineSize; ++column)
      ASSERT_EQ(image->Cell(line, column), 0xFF) << std::hex << line << ":" << column;
  }
}

TEST(MemoryImage, OnlyBytesBelowFFMarkALineAndNothingUnmarksIt) {
  auto image = std::make_unique<MemoryImage>();
  image->Store(0x9000, 0, 0xFF);
  EXPECT_FALSE(image->LineUsed(0x9000));
  image->Store(0x9000, 1, 0xFE);
  image->Store(0x9000, 1, 0xFF);
  EXPECT_TRUE(image->LineUsed(0x9000));
  EXPECT_EQ(image->Cell(0x9000, 1), 0xFF);
}

}  // namespace
}  // namespace vk

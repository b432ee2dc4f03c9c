#include <gtest/gtest.h>

#include "image/HexField.h"

namespace vk {
namespace {

struct FieldCase {
  const char* text;
  std::size_t position;
  std::size_t width;
  std::uint32_t value;
};

TEST(ReadHexField, ReadsTheLeadingDigitsOfTheField) {
  const FieldCase cases[] = {
      {"S214080005", 3, 2, 0x14},     // a field in the middle
      {"S214080005", 5, 5, 0x08000},  // wider field
      {"ab", 1, 2, 0xAB},             // lower case
      {"A G1", 1, 2, 0x0A},           // a blank ends the number
      {"G1", 1, 2, 0},                // no leading digit
      {"S2AB5", 5, 2, 0x5},           // cut short by the end of the text
      {"S2AB", 5, 2, 0},              // wholly beyond the end
      {"S2AB", 0, 2, 0},              // positions count from 1
      {"", 1, 2, 0},                  // empty text
      {"E0000", 1, kToEndOfText, 0xE0000},
      {"fffff zz", 1, kToEndOfText, 0xFFFFF},
      {"-5", 1, kToEndOfText, 0},  // never negative
      {"FFFFFFFF", 1, kToEndOfText, 0xFFFFFFFF},
      {"123456789ABC", 1, kToEndOfText, 0xFFFFFFFF},   // too wide: saturates
      {"0000000000080000", 1, kToEndOfText, 0x80000},  // leading zeros do not overflow
  };
  for (const FieldCase& row : cases) {
    EXPECT_EQ(ReadHexField(row.text, row.position, row.width), row.value)
        << '"' << row.text << "\" at " << row.position << " width " << row.width;
  }
}

}  // namespace
}  // namespace vk

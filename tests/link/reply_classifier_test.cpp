// The two status layouts, read at an offset behind an echo.
#include <gtest/gtest.h>

#include <string>

#include "link/ReplyClassifier.h"
#include "link/ReplyCodes.h"

namespace vk {
namespace {

// Copies the string's characters into Bytes one for one, so the escapes "\r" and "\n" in a row
// become single CR and LF bytes.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Offset is where the status begins, behind any echo: in "QZ~E\rOK\r\n" the five echo bytes
// "QZ~E\r" put "OK" at offset 5.
struct Row {
  const char* name;
  std::string reply;
  int offset;
  std::int16_t code;
};

// The plain layout is two upper-case letters then CR LF, starting exactly at the offset. Anything
// before the offset and anything after the LF is ignored, so a wrong case, swapped line ends, a
// leading CR LF, a cut-off reply or an offset beyond the data all give kReplyUnrecognised.
TEST(ClassifyReply, ReadsTheStatusLineAtTheOffset) {
  const Row rows[] = {
      {"OK", "QZ~E\rOK\r\n", 5, kReplyOk},
      {"NG", "NG\r\n", 0, kReplyNg},
      {"ED", "xxED\r\n", 2, kReplyEd},
      {"CT", "QZ~FLASH\rCT\r\n", 9, kReplyCt},
      {"BE", "BE\r\n", 0, kReplyBe},
      {"PG", "PG\r\n", 0, kReplyPg},
      {"RA", "RA\r\n", 0, kReplyRa},
      {"EE", "EE\r\n", 0, kReplyEe},
      {"unknown letters", "XY\r\n", 0, kReplyUnrecognised},
      {"lower case", "ok\r\n", 0, kReplyUnrecognised},
      {"LF before CR", "OK\n\r", 0, kReplyUnrecognised},
      {"framed status is not plain", "\r\nOK\r\n", 0, kReplyUnrecognised},
      {"bytes after the status do not matter", "OK\r\nNG\r\n and more", 0, kReplyOk},
      {"echo is not examined", "garbageOK\r\n", 7, kReplyOk},
      {"reply ends inside the status", "QZ~E\rOK\r", 5, kReplyUnrecognised},
      {"offset past the end", "OK\r\n", 9, kReplyUnrecognised},
      {"empty reply", "", 0, kReplyUnrecognised},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ClassifyReply(Text(row.reply), row.offset), row.code) << row.name;
  }
}

// The framed layout is CR LF, two characters, CR LF. The digits 00 to 03 map to the four pin
// states and 04 does not. CT is accepted only in the plain layout.
TEST(ClassifyFramedReply, ReadsTheStatusBetweenLineEnds) {
  const Row rows[] = {
      {"OK", "QZ~VK-N52E\r\r\nOK\r\n", 11, kReplyOk},
      {"NG", "\r\nNG\r\n", 0, kReplyNg},
      {"RE", "\r\nRE\r\n", 0, kReplyRegionError},
      {"00", "\r\n00\r\n", 0, kPinOutputLow},
      {"01", "\r\n01\r\n", 0, kPinOutputHigh},
      {"02", "\r\n02\r\n", 0, kPinInputLow},
      {"03", "\r\n03\r\n", 0, kPinInputHigh},
      {"04 is no pin state", "\r\n04\r\n", 0, kReplyUnrecognised},
      {"plain-only CT", "\r\nCT\r\n", 0, kReplyUnrecognised},
      {"plain layout", "OK\r\n\r\n", 0, kReplyUnrecognised},
      {"missing leading LF", "\r\rOK\r\n", 0, kReplyUnrecognised},
      {"LF before CR at the end", "\r\nOK\n\r", 0, kReplyUnrecognised},
      {"lower case", "\r\nre\r\n", 0, kReplyUnrecognised},
      {"one byte short", "\r\nOK\r", 0, kReplyUnrecognised},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ClassifyFramedReply(Text(row.reply), row.offset), row.code) << row.name;
  }
}

}  // namespace
}  // namespace vk

/*
 * Turns a load's outcome and the loaded image into the window's texts. Failure boxes keep their
 * fixed first paragraph and title and add an explaining second one. The status bar line offers
 * ever shorter forms of the file's name, records, sum and range.
 */
#include "engine/ImageMessages.h"

#include "engine/ImageCoverage.h"
#include "image/CheckSum.h"

namespace vk {

Message LoadFailureMessage(std::string_view file_name, const LoadOutcome& outcome) {
  std::string detail = std::string(file_name) + "\n" + DescribeFailure(outcome) +
                       "\nThe image that Start writes is unchanged.";
  // Only a refused line has a status and line number to report; every other load failure shows as
  // the file-open error with the stop icon.
  if (outcome.failure == LoadFailure::kRefusedLine) {
    return Message{"Error Code = " + std::to_string(outcome.status) +
                       " ; line number = " + std::to_string(outcome.line_number),
                   "Error", kExclamationMessage, std::move(detail)};
  }
  return Message{"File Open Error", "ERROR", kStopMessage, std::move(detail)};
}

Message CheckSumMessage(const MemoryImage& image, std::string_view first_text,
                        std::string_view last_text) {
  return Message{CheckSumText(image, first_text, last_text), "CHECK SUM", kPlainMessage};
}

Message StandInQuestion() {
  return Message{"This build carries a test image, not the receiver's firmware. Write it anyway?",
                 "Test image", kExclamationMessage,
                 "Load the receiver's firmware by dropping its file on the window, or build the "
                 "tool with VK_FIRMWARE_FILE."};
}

LineText CarriedImageLine(bool stand_in) {
  if (stand_in) return {"Test image for the simulated receiver", {"Test image (simulator)"}};
  return {"Carried firmware"};
}

LineText LoadedImageLine(std::string_view file_name, const LoadOutcome& outcome,
                         const MemoryImage& image) {
  const std::string name(file_name);
  LineText line{name + ", " + std::to_string(outcome.record_count) + " records, sum " +
                SumText(outcome.checksum)};
  // An image with no used line has no range, so both the full text and the shorter forms then
  // leave it out.
  if (const std::optional<AddressRange> range = DataRange(image)) {
    line.full += ", " + RangeText(*range);
    line.shorter.push_back(name + ", " + RangeText(*range));
  }
  // The bare file name is always added last, as the shortest form.
  line.shorter.push_back(name);
  return line;
}

}  // namespace vk

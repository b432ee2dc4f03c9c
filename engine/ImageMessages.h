// What the window says about the firmware image: the boxes of a file load and
// of the checksum, the test-image question, and the status bar's
// line on which image Start writes.
#pragma once

#include <string>
#include <string_view>

#include "engine/LineText.h"
#include "engine/MessageBox.h"
#include "image/LoadOutcome.h"
#include "image/MemoryImage.h"

namespace vk {

// The box of a failed load. Its first paragraph and title are the original
// ones ("Error Code = 11 ; line number = 57", "Error", exclamation; "File
// Open Error", "ERROR", stop); the second names the file, says what is wrong
// and that the image in use is unchanged.
Message LoadFailureMessage(std::string_view file_name, const LoadOutcome& outcome);

// The sum of the image bytes between the two address texts, title "CHECK
// SUM", no icon.
Message CheckSumMessage(const MemoryImage& image, std::string_view first_text,
                        std::string_view last_text);

// Asked before a step erases or writes the carried test image on a port that
// is not the simulated receiver (AsksBeforeTestImage).
Message StandInQuestion();

// The status bar's line for the image that Start writes.
LineText CarriedImageLine(bool stand_in);
// "good.s19, 1024 records, sum 7A0AA3F, 0x80000-0x87FFF": the file, what it
// stored and where, read from the image it was loaded into.
LineText LoadedImageLine(std::string_view file_name, const LoadOutcome& outcome,
                         const MemoryImage& image);

}  // namespace vk

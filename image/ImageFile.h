// Replacing the memory image with the records of an S-record or Intel HEX
// file, with the error boxes of the service panel's file drop.
#pragma once

#include <cstdint>
#include <filesystem>

#include "image/MemoryImage.h"
#include "image/MessageBox.h"

namespace vk {

// True when the path's last three characters, in any case, are "HEX": such a
// file is read as Intel HEX, every other one as S-records.
bool IsHexPath(const std::filesystem::path& path);

// Clears the image once the file is open and stores every line of it. Returns
// 1 when the whole file was read without a parse error, 0 otherwise after one
// box: "Error Code = n ; line number = m" ("Error", exclamation) for a line
// that the parser refused, "File Open Error" ("ERROR", stop) when the file
// cannot be opened or read or an S-record byte lies outside the image. An
// unopenable file leaves the image untouched; any other failure leaves the
// records read before it.
std::uint8_t LoadImageFile(const std::filesystem::path& path, MemoryImage& image,
                           MessageBox& messages);

}  // namespace vk

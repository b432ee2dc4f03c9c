// What the status box (Text1) shows while the flash is written: the flash
// address of the image line reached, the line in upper-case hex and then "0"
// ("80000", "80400", ..., "FEC00"). Both windows show it the same way.
#pragma once

#include <string>

namespace vk {

std::string StatusBoxAddressText(int line);

}  // namespace vk

// The engine speaks UTF-8; the W functions of Windows speak UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace vk::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace vk::win32

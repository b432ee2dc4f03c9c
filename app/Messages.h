// The two kinds of box the update control shows: a failure ("NG", exclamation
// icon) and a success ("OK", no icon).
#pragma once

#include <string>
#include <string_view>

#include "app/MessageBox.h"

namespace vk {

inline Message FailureMessage(std::string_view text) {
  return {std::string(text), "NG", kExclamationMessage};
}

inline Message SuccessMessage(std::string_view text) {
  return {std::string(text), "OK", kPlainMessage};
}

}  // namespace vk

// Asked when the window is closed while the receiver's flash is erased,
// programmed or finished: stopping leaves the receiver in its loader, not
// working until another Start completes. "Keep going" is the default.
#pragma once

#include "engine/MessageBox.h"

namespace vk {

// Yes stops the run and closes the window; No keeps going.
Message StopWritingQuestion();

}  // namespace vk

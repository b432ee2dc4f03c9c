/*
 * Reads the terminal's settings and clears HUPCL and CRTSCTS, reporting the system error when a
 * read or write fails.
 */
#include "port/ControlLines.h"

#include <termios.h>

#include <cerrno>

#include "port/ExclusiveUse.h"

namespace vk {

bool KeepControlLinesSteady(int descriptor, LineError& error) {
  constexpr tcflag_t kUnwanted = HUPCL | CRTSCTS;
  termios settings{};
  if (::tcgetattr(descriptor, &settings) != 0) {
    error = SystemError(errno);
    return false;
  }
  // When neither flag is set, the settings are left unwritten.
  if ((settings.c_cflag & kUnwanted) == 0) return true;
  settings.c_cflag &= ~kUnwanted;
  if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) {
    error = SystemError(errno);
    return false;
  }
  return true;
}

}  // namespace vk

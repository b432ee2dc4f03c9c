// How many bytes must wait in the terminal driver before polling reports the
// port readable, so the event loop returns once for the last bytes of a reply
// rather than once per byte. The driver keeps counting below the threshold.
// The kernel still wakes a polling thread briefly at each byte to look, which
// is why ReceiveWakeUps leaves only the last few bytes to it. POSIX terminals
// only (the minimum read count, VMIN, of a terminal without a read time-out).
#pragma once

namespace vk {

class WakeThreshold {
 public:
  // The terminal settings hold a minimum read count of 1 byte at most.
  static constexpr int kLargest = 255;

  // Wake once `count` bytes wait in the driver (clamped to 1..kLargest);
  // 0 or less: at every byte again.
  void Set(int descriptor, int count);
  // True while wake-ups are held back for more than one byte.
  bool Holding() const { return minimum_ > 1; }
  // The port rewrote the terminal settings (open, speed change): the next
  // Set() writes its count whatever it was before.
  void Forget() { minimum_ = kUnknown; }

 private:
  static constexpr int kUnknown = -1;
  int minimum_ = kUnknown;
};

}  // namespace vk

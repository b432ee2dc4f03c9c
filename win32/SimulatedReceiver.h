// Test-only, behind the hidden option --simulated: the in-process simulated
// receiver answers on COM1, on its virtual clock, in place of the system's
// ports, so the window can be driven under wine where no serial port serves.
// Every box also goes to standard output ("box OK: Completed."), and just
// before the "Completed." box opens, whether the receiver's flash now holds
// the image ("flash equals image"), which the wine check reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/MessageBox.h"
#include "engine/UpdateSession.h"
#include "image/MemoryImage.h"
#include "sim/InProcessHost.h"

namespace vk::win32 {

inline constexpr wchar_t kSimulatedOption[] = L"--simulated";

class SimulatedReceiver {
 public:
  // On COM1, answering as `options` ask (the program takes the defaults).
  explicit SimulatedReceiver(sim::ReceiverOptions options = {});

  sim::InProcessHost& Host() { return host_; }
  SerialPort& Port() { return host_.Port(); }
  const LinkClock& Clock() const { return host_.VirtualTime(); }
  DeviceLookups Devices() const;
  std::optional<std::string> PortDescription(int number) const;
  // The first address below the top block (which Start writes only with the
  // service code) where the flash differs from a line the image holds.
  std::optional<std::uint32_t> FirstDifference(const MemoryImage& image);

 private:
  sim::InProcessHost host_;
};

// The boxes of the simulated mode: each is written to standard output, then
// shown by `boxes`. Runs on the window's thread while the run waits for the
// box, so the receiver's flash holds still meanwhile.
class ReportedBoxes final : public MessageBox {
 public:
  ReportedBoxes(MessageBox& boxes, SimulatedReceiver& receiver)
      : boxes_(boxes), receiver_(receiver) {}
  // The image Start writes, once the window holds it.
  void CompareWith(std::function<const MemoryImage&()> image) { image_ = std::move(image); }

  void Show(const Message& message) override;
  bool Ask(const Message& question) override;
  void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) override;

 private:
  void ReportFlash();

  MessageBox& boxes_;
  SimulatedReceiver& receiver_;
  std::function<const MemoryImage&()> image_;
};

}  // namespace vk::win32

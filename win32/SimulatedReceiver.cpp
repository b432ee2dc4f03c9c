/*
 * Puts the in-process simulated receiver on one port number and gives the window device lookups
 * and a port description that name it there. ReportedBoxes wraps another message box and prints
 * every box and question to standard output before passing it on. When a shown box's text equals
 * the first message of the completed outcome, ReportFlash compares the receiver's flash with the
 * image the window holds and prints the result. FirstDifference reads the host model's flash byte
 * by byte, over the lines the image uses.
 */
#include "win32/SimulatedReceiver.h"

#include <cstdio>

#include "engine/Outcome.h"
#include "flash/FlashProgrammer.h"

namespace vk::win32 {
namespace {

// Only port 1 answers, and every other number gets nullopt from both lookups.
constexpr int kReceiverPort = 1;
constexpr char kReceiverDevice[] = "simulated receiver";

// The line is flushed at once because the box that follows may block this thread for a long time.
void Report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

SimulatedReceiver::SimulatedReceiver(sim::ReceiverOptions options)
    : host_(std::move(options), kReceiverPort) {}

DeviceLookups SimulatedReceiver::Devices() const {
  return {
      .device_for_port = [](int number) -> std::optional<std::string> {
        if (number != kReceiverPort) return std::nullopt;
        return kReceiverDevice;
      },
      .is_simulated_receiver = [](const std::string& device) { return device == kReceiverDevice; },
      .describe_device =
          [](const std::string&) { return std::string("in-process, on a virtual clock"); }};
}

std::optional<std::string> SimulatedReceiver::PortDescription(int number) const {
  if (number != kReceiverPort) return std::nullopt;
  return kReceiverDevice;
}

std::optional<std::uint32_t> SimulatedReceiver::FirstDifference(const MemoryImage& image) {
  for (int line = MemoryImage::kFirstLine; line <= kLastLineBelowTopBlock; ++line) {
    if (!image.LineUsed(line)) continue;
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      const auto address = static_cast<std::uint32_t>(line * MemoryImage::kLineSize + column);
      if (host_.Model().FlashByte(address) != image.Cell(line, column)) return address;
    }
  }
  return std::nullopt;
}

void ReportedBoxes::Show(const Message& message) {
  Report("box " + message.title + ": " + message.text);
  // The comparison runs before boxes_.Show, because that call waits until the box is closed.
  if (message.text == MessagesOf(Outcome::kCompleted).front()) ReportFlash();
  boxes_.Show(message);
}

bool ReportedBoxes::Ask(const Message& question) {
  Report("question " + question.title + ": " + question.text);
  return boxes_.Ask(question);
}

void ReportedBoxes::AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) {
  Report("question " + question.title + ": " + question.text);
  boxes_.AskWithoutWaiting(question, std::move(answered));
}

void ReportedBoxes::ReportFlash() {
  // Nothing is compared until CompareWith has supplied the image.
  if (!image_) return;
  const std::optional<std::uint32_t> differs = receiver_.FirstDifference(image_());
  if (!differs) {
    Report("flash equals image");
    return;
  }
  char address[16];
  // The address prints as five zero-padded uppercase hex digits, so 0x1A2B prints as "0x01A2B".
  std::snprintf(address, sizeof address, "0x%05X", static_cast<unsigned>(*differs));
  Report(std::string("flash differs from image at ") + address);
}

}  // namespace vk::win32

#include "port/LibSerialLine.h"

#include <fcntl.h>
#include <libserialport.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "port/ControlLines.h"
#include "port/LineWait.h"

namespace vk {
namespace {

// A write the driver does not take within this ends as a failure.
constexpr unsigned kWriteLimitMs = 2000;

using ConfigHolder = std::unique_ptr<sp_port_config, decltype(&sp_free_config)>;

// What the library says of a failed call: its system error number and text
// when the system failed, its own words otherwise.
LineError LibraryError(int result) {
  switch (result) {
    case SP_ERR_FAIL: {
      char* message = sp_last_error_message();
      LineError error{sp_last_error_code(), message != nullptr ? message : ""};
      sp_free_error_message(message);
      return error;
    }
    case SP_ERR_ARG:
      return {0, "not a serial device the serial library knows"};
    case SP_ERR_SUPP:
      return {0, "a setting the serial library does not support here"};
    default:
      return {0, "the serial library ran out of memory"};
  }
}

}  // namespace

OpenedLine LibSerialLine::Open(const std::string& device, LineSpeed speed) {
  LineError error;
  std::unique_ptr<LibSerialLine> line(new LibSerialLine(device, error));
  if (!line->claim_.Held()) return {nullptr, error};
  if (!line->OpenPort(device) || !line->SetUp(speed)) return {nullptr, line->error_};
  return {std::move(line), {}};
}

LibSerialLine::~LibSerialLine() {
  if (open_) sp_close(port_);
  if (port_ != nullptr) sp_free_port(port_);
}

// The library knows a device by its name below /dev, so links (the ports
// folder, /dev/serial/by-id) are followed first.
bool LibSerialLine::OpenPort(const std::string& device) {
  std::error_code ignored;
  const std::string name = std::filesystem::canonical(device, ignored).string();
  if (const int result = sp_get_port_by_name(name.c_str(), &port_); result != SP_OK)
    return Failed(result);
  if (const int result = sp_open(port_, SP_MODE_READ_WRITE); result != SP_OK) return Failed(result);
  open_ = true;
  // The library's descriptor must not leak into programs this one starts.
  ::fcntl(Descriptor(), F_SETFD, FD_CLOEXEC);
  return true;
}

bool LibSerialLine::SetUp(LineSpeed speed) {
  if (!Configure(speed)) return false;
  if (!claim_.Seal(error_) || !KeepControlLinesSteady(Descriptor(), error_)) return false;
  // Whatever the line held before this open is not part of any reply.
  const int result = sp_flush(port_, SP_BUF_BOTH);
  return result == SP_OK || Failed(result);
}

// Starts from the device's own settings so that DTR and RTS keep their levels.
bool LibSerialLine::Configure(LineSpeed speed) {
  sp_port_config* raw_config = nullptr;
  if (const int result = sp_new_config(&raw_config); result != SP_OK) return Failed(result);
  const ConfigHolder config(raw_config, &sp_free_config);
  int result = sp_get_config(port_, config.get());
  if (result == SP_OK) result = sp_set_config_baudrate(config.get(), BitsPerSecond(speed));
  if (result == SP_OK) result = sp_set_config_bits(config.get(), 8);
  if (result == SP_OK) result = sp_set_config_parity(config.get(), SP_PARITY_NONE);
  if (result == SP_OK) result = sp_set_config_stopbits(config.get(), 1);
  if (result == SP_OK) result = sp_set_config_flowcontrol(config.get(), SP_FLOWCONTROL_NONE);
  if (result == SP_OK) result = sp_set_config(port_, config.get());
  return result == SP_OK || Failed(result);
}

bool LibSerialLine::SetSpeed(LineSpeed speed) {
  const int result = sp_set_baudrate(port_, BitsPerSecond(speed));
  return result == SP_OK || Failed(result);
}

bool LibSerialLine::Write(std::span<const std::uint8_t> bytes) {
  const int result = sp_blocking_write(port_, bytes.data(), bytes.size(), kWriteLimitMs);
  if (result < 0) return Failed(result);
  if (static_cast<std::size_t>(result) == bytes.size()) return true;
  error_ = {0, "the line took no more bytes"};
  return false;
}

std::optional<std::size_t> LibSerialLine::Read(std::span<std::uint8_t> into) {
  const int result = sp_nonblocking_read(port_, into.data(), into.size());
  if (result >= 0) return static_cast<std::size_t>(result);
  Failed(result);
  return std::nullopt;
}

std::optional<int> LibSerialLine::InputWaiting() {
  const int result = sp_input_waiting(port_);
  if (result >= 0) return result;
  Failed(result);
  return std::nullopt;
}

void LibSerialLine::Drain() { sp_drain(port_); }

LineEvent LibSerialLine::Await(std::chrono::microseconds limit, bool wake_on_bytes) {
  return AwaitDescriptor(Descriptor(), limit, wake_on_bytes);
}

int LibSerialLine::Descriptor() const {
  int descriptor = -1;
  sp_get_port_handle(port_, &descriptor);
  return descriptor;
}

bool LibSerialLine::Failed(int result) {
  error_ = LibraryError(result);
  return false;
}

}  // namespace vk

#include "cli/PortsCommand.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <cstdio>

#include "link/platform/PortNames.h"

namespace vk::cli {
namespace {

std::string UsbId(const QSerialPortInfo& info) {
  if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", info.vendorIdentifier(), info.productIdentifier());
  return text;
}

// "yes", or why the port does not open now.
std::string OpensNow(const QString& device) {
  QSerialPort port(device);
  if (port.open(QIODevice::ReadWrite)) return "yes";
  return "no: " + port.errorString().toStdString();
}

std::string OrDash(const QString& text) { return text.isEmpty() ? "-" : text.toStdString(); }

void PrintComPorts() {
  std::printf("COM ports\n");
  for (int number = kFirstPortNumber; number <= kLastPortNumber; ++number) {
    const std::optional<std::string> device = DeviceForPort(number);
    if (!device) continue;
    std::printf("  COM%-3d %-24s opens now: %s\n", number, device->c_str(),
                OpensNow(QString::fromStdString(*device)).c_str());
  }
}

void PrintSerialDevices() {
  std::printf("Serial devices\n");
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    std::printf("  %-18s %-28s usb %-9s serial %-16s opens now: %s\n",
                info.systemLocation().toStdString().c_str(), OrDash(info.description()).c_str(),
                UsbId(info).c_str(), OrDash(info.serialNumber()).c_str(),
                OpensNow(info.systemLocation()).c_str());
  }
}

}  // namespace

ExitStatus RunPortsCommand() {
  PrintComPorts();
  PrintSerialDevices();
  return ExitStatus::kSuccess;
}

}  // namespace vk::cli

/*
 * Lists and describes serial devices through libserialport, turning each library port into a
 * ListedDevice. Only USB ports get a manufacturer, a serial number and vendor and product ids.
 */
#include "port/SystemDevices.h"

#include <libserialport.h>

namespace vk {
namespace {

// A null text becomes empty, so a field the library does not give stays an empty string.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

ListedDevice Describe(const sp_port* port) {
  ListedDevice device{.location = Text(sp_get_port_name(port)),
                      .description = Text(sp_get_port_description(port)),
                      .manufacturer = {},
                      .vendor_id = std::nullopt,
                      .product_id = std::nullopt,
                      .serial_number = {}};
  // Other ports keep only their location and the library's description; the USB fields stay empty
  // or nullopt.
  if (sp_get_port_transport(port) != SP_TRANSPORT_USB) return device;
  // The library's description of a USB device ends with its serial number,
  // which is shown on its own; the product name says the rest.
  if (const std::string product = Text(sp_get_port_usb_product(port)); !product.empty())
    device.description = product;
  device.manufacturer = Text(sp_get_port_usb_manufacturer(port));
  device.serial_number = Text(sp_get_port_usb_serial(port));
  int vendor = 0;
  int product = 0;
  // The ids are filled in only when the library reports both; its ints are narrowed to 16 bits.
  if (sp_get_port_usb_vid_pid(port, &vendor, &product) == SP_OK) {
    device.vendor_id = static_cast<std::uint16_t>(vendor);
    device.product_id = static_cast<std::uint16_t>(product);
  }
  return device;
}

}  // namespace

std::vector<ListedDevice> ListDevices() {
  std::vector<ListedDevice> devices;
  sp_port** ports = nullptr;
  // A failed listing returns an empty vector, the same result as no devices at all.
  if (sp_list_ports(&ports) != SP_OK) return devices;
  // The list ends at a null entry; Describe copies every text into strings before the list is
  // freed.
  for (sp_port** port = ports; *port != nullptr; ++port) devices.push_back(Describe(*port));
  sp_free_port_list(ports);
  return devices;
}

std::optional<ListedDevice> DescribeDevice(const std::string& location) {
  sp_port* port = nullptr;
  // A name the library cannot look up gives nullopt; otherwise the port is freed only after
  // Describe has copied its texts.
  if (sp_get_port_by_name(location.c_str(), &port) != SP_OK) return std::nullopt;
  ListedDevice device = Describe(port);
  sp_free_port(port);
  return device;
}

}  // namespace vk

/*
 * Formats the USB vendor and product ids as four hex digits each, as "00ab:0c0d"; empty unless
 * both are known.
 */
#include "port/SystemDevices.h"

#include <cstdio>

namespace vk {

std::string UsbIds(const ListedDevice& device) {
  if (!device.vendor_id || !device.product_id) return "";
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", unsigned{*device.vendor_id},
                unsigned{*device.product_id});
  return ids;
}

}  // namespace vk

// What the permission cause advises, by the group that owns the device: never
// to join the superuser's group, which would hand the account the machine.
#include <gtest/gtest.h>

#include "link/PortFault.h"

namespace vk {
namespace {

PortFault Refused(std::string group, bool joined = false) {
  PortFault fault;
  fault.kind = PortFaultKind::PermissionDenied;
  fault.port = "COM1";
  fault.device = "/dev/ttyUSB0";
  fault.owning_group = std::move(group);
  fault.joined_group_needs_new_login = joined;
  return fault;
}

TEST(PermissionCause, AdvisesByTheGroupThatOwnsTheDevice) {
  struct Row {
    const char* name;
    PortFault fault;
    const char* says;
    const char* never_says;
  };
  const Row rows[] = {
      {"dialout", Refused("dialout"), "sudo usermod -aG dialout $USER", "only root"},
      {"root", Refused("root"), "only root may open it", "usermod -aG root"},
      {"root: a udev rule", Refused("root"), "GROUP=\"dialout\"", "usermod -aG root"},
      {"joined already", Refused("dialout", true), "log out and in again", "usermod"},
      {"no group known", Refused(""), "Ask the administrator", "usermod"},
  };
  for (const Row& row : rows) {
    const std::string cause = PortFaultCause(row.fault);
    EXPECT_NE(cause.find(row.says), std::string::npos) << row.name << ": " << cause;
    EXPECT_EQ(cause.find(row.never_says), std::string::npos) << row.name << ": " << cause;
  }
}

}  // namespace
}  // namespace vk

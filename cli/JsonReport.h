// The --json report of `vk-n52 update`: one object per port in the order the
// ports were given. The README documents every field.
#pragma once

#include <QByteArray>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/PortStatus.h"

namespace vk::cli {

QByteArray JsonReport(const std::vector<PortReport>& reports, ExitStatus overall);

}  // namespace vk::cli

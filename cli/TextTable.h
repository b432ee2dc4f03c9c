// Rows of cells in columns as wide as their widest cell, two spaces apart,
// for the tables vk-n52 prints.
#pragma once

#include <string>
#include <vector>

namespace vk::cli {

using TableRow = std::vector<std::string>;

// One line per row, without blanks at its end.
std::string AlignedColumns(const std::vector<TableRow>& rows);

}  // namespace vk::cli

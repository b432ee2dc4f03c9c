/*
 * Lays out rows as text in two passes: the first finds each column's widest cell over all rows,
 * and the second pads every cell but a row's last to that width plus the gap. Rows may differ in
 * length.
 */
#include "cli/TextTable.h"

#include <algorithm>

namespace vk::cli {
namespace {

constexpr std::size_t kColumnGap = 2;

}  // namespace

std::string AlignedColumns(const std::vector<TableRow>& rows) {
  std::vector<std::size_t> widths;
  for (const TableRow& row : rows) {
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string table;
  for (const TableRow& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The last cell of a row gets no padding.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + kColumnGap, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);  // an empty last cell leaves no blanks
    table += line + '\n';
  }
  return table;
}

}  // namespace vk::cli

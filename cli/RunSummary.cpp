#include "cli/RunSummary.h"

#include <algorithm>
#include <cstdio>

namespace vk::cli {
namespace {

struct Column {
  const char* title;
  std::string (*cell)(const PortReport&);
};

std::string Number(long long value) { return std::to_string(value); }

std::string Seconds(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1000);
  return text;
}

constexpr Column kColumns[] = {
    {"PORT", [](const PortReport& r) { return r.port; }},
    {"DEVICE", [](const PortReport& r) { return r.device.empty() ? std::string("-") : r.device; }},
    {"OUTCOME", [](const PortReport& r) { return std::string(TextOf(r.outcome).box); }},
    {"SPEED", [](const PortReport& r) { return r.speed ? Number(*r.speed) : std::string("-"); }},
    {"BLOCKS",
     [](const PortReport& r) { return Number(r.blocks_programmed) + "/" + Number(r.blocks); }},
    {"REFUSED",
     [](const PortReport& r) { return Number(static_cast<long long>(r.refused_blocks.size())); }},
    {"TIME", [](const PortReport& r) { return Seconds(r.duration); }},
};

}  // namespace

std::string SummaryTable(const std::vector<PortReport>& reports) {
  std::vector<std::vector<std::string>> rows;
  rows.emplace_back();
  for (const Column& column : kColumns) rows.back().push_back(column.title);
  for (const PortReport& report : reports) {
    rows.emplace_back();
    for (const Column& column : kColumns) rows.back().push_back(column.cell(report));
  }
  std::vector<std::size_t> widths(std::size(kColumns), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string table;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    table += line + '\n';
  }
  return table;
}

ExitStatus OverallStatus(const std::vector<PortReport>& reports) {
  std::optional<ExitStatus> failure;
  for (const PortReport& report : reports) {
    const ExitStatus status = TextOf(report.outcome).status;
    if (status == ExitStatus::kSuccess) continue;
    if (failure && *failure != status) return ExitStatus::kMixedFailures;
    failure = status;
  }
  return failure.value_or(ExitStatus::kSuccess);
}

}  // namespace vk::cli

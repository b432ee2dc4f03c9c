/*
 * Builds the end-of-run table from a fixed list of columns, each pairing a title with a function
 * that turns a report into a cell. It also derives the exit status from the ports' outcomes.
 */
#include "cli/RunSummary.h"

#include <cstdio>

#include "cli/TextTable.h"

namespace vk::cli {
namespace {

// Adding a column needs only a new entry in kColumns; its title and its cells stay in step.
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
  // The first row is the header, filled from the column titles.
  std::vector<TableRow> rows(1);
  for (const Column& column : kColumns) rows.back().push_back(column.title);
  for (const PortReport& report : reports) {
    rows.emplace_back();
    for (const Column& column : kColumns) rows.back().push_back(column.cell(report));
  }
  return AlignedColumns(rows);
}

// A stop is what a script must see first: the receivers were left midway.
ExitStatus OverallStatus(const std::vector<PortReport>& reports) {
  // A stop is looked for in a full pass first, so it outranks any failure seen on an earlier port.
  for (const PortReport& report : reports) {
    if (report.outcome == PortOutcome::kStopped) return ExitStatus::kStopped;
  }
  // Two failures with the same status give that status, and differing statuses give
  // kMixedFailures. No reports, or only successes, give kSuccess.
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

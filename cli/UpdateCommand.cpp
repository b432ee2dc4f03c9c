#include "cli/UpdateCommand.h"

#include <unistd.h>

#include <QFile>
#include <cstdio>
#include <memory>

#include "cli/ConcurrentRunner.h"
#include "cli/ImageLoading.h"
#include "cli/JsonReport.h"
#include "cli/PortUpdate.h"
#include "cli/ProgressDisplay.h"
#include "cli/RunSummary.h"
#include "cli/StandInConfirmation.h"

namespace vk::cli {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

ExitStatus Complain(ExitStatus status, const std::string& text) {
  std::fprintf(stderr, "vk-n52: %s\n", text.c_str());
  return status;
}

std::variant<LoadedImage, std::string> ChooseImage(const UpdateCommand& command) {
  if (!command.image) return CarriedImage();
  auto loaded = LoadImage(*command.image);
  if (auto* box = std::get_if<std::string>(&loaded)) return *command.image + ": " + *box;
  return loaded;
}

std::vector<PortJob> PortJobs(const UpdateCommand& command, const MemoryImage& image) {
  std::vector<PortJob> jobs;
  for (const std::string& port : command.ports) {
    const PortSettings settings{port, command.service_code, command.loader_only,
                                command.loader_speed};
    jobs.push_back([settings, &image](StatusSink& sink) {
      PortReport report = UpdatePort(settings, image, sink);
      PortStatus ended;
      ended.phase = PortPhase::kEnded;
      ended.outcome = report.outcome;
      sink.Publish(ended);
      return report;
    });
  }
  return jobs;
}

// Each port's outcome and, for a failure, its cause; the table for several.
void PrintResults(std::FILE* out, const std::vector<PortReport>& reports) {
  for (const PortReport& report : reports) {
    const OutcomeText& outcome = TextOf(report.outcome);
    std::string boxes;
    for (const std::string& box : report.boxes) boxes += (boxes.empty() ? "" : " / ") + box;
    std::fprintf(out, "%s: %s\n", report.port.c_str(),
                 boxes.empty() ? std::string(outcome.box).c_str() : boxes.c_str());
    if (report.outcome == PortOutcome::kCompleted) continue;
    if (!report.cause.empty()) std::fprintf(out, "  %s\n", report.cause.c_str());
    std::fprintf(out, "  %s\n", std::string(outcome.cause).c_str());
  }
  if (reports.size() > 1) std::fprintf(out, "\n%s", SummaryTable(reports).c_str());
  std::fflush(out);
}

bool WriteJson(const std::string& target, const QByteArray& json) {
  if (target == "-") {
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fflush(stdout);
    return true;
  }
  QFile file(QString::fromStdString(target));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(json) == json.size() &&
         file.flush();
}

}  // namespace

ExitStatus RunUpdateCommand(const UpdateCommand& command) {
  auto chosen = ChooseImage(command);
  if (auto* problem = std::get_if<std::string>(&chosen))
    return Complain(ExitStatus::kBadFile, *problem);
  const LoadedImage& loaded = std::get<LoadedImage>(chosen);
  if (loaded.stand_in &&
      !ConfirmStandIn(RealPorts(command.ports), command.confirmed, stdin, stderr)) {
    return Complain(ExitStatus::kNotConfirmed,
                    StandInQuestionText() + " Not confirmed; add --yes to write it.");
  }
  FileHandle log;
  if (command.log) {
    log.reset(std::fopen(command.log->c_str(), "a"));
    if (!log)
      return Complain(ExitStatus::kReportNotWritten, "cannot write the log " + *command.log);
  }

  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  auto progress = MakeProgressDisplay(
      stderr, command.ports, terminal ? ProgressStyle::kRedrawnLines : ProgressStyle::kPhaseLines);
  std::unique_ptr<ProgressDisplay> log_lines;
  if (log)
    log_lines = MakeProgressDisplay(log.get(), command.ports, ProgressStyle::kTimedPhaseLines);
  std::vector<PortReport> reports = RunAtOnce(
      PortJobs(command, *loaded.image),
      [&](std::size_t index, const PortStatus& status) {
        progress->Show(index, status);
        if (log_lines) log_lines->Show(index, status);
      },
      [&](std::size_t index, const std::string& line) {
        if (log_lines) log_lines->Note(index, line);
      });

  for (std::size_t index = 0; index < reports.size(); ++index)
    reports[index].port = command.ports[index];
  // With the report on standard output the results step aside to standard error.
  const bool json_on_stdout = command.json == "-";
  PrintResults(json_on_stdout ? stderr : stdout, reports);
  const ExitStatus overall = OverallStatus(reports);
  if (command.json && !WriteJson(*command.json, JsonReport(reports, overall)))
    return Complain(ExitStatus::kReportNotWritten, "cannot write the report " + *command.json);
  return overall;
}

}  // namespace vk::cli

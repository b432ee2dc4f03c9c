/*
 * Carries out the update command in a fixed order: choose and check the image, open the report and
 * log files, ask for confirmation, prepare the day's log, run every port at once, then print the
 * results and write the report. Each check before the run ends the command with its own exit
 * status, before any port is run. Ports run through RunAtOnce as jobs that each publish a final
 * kEnded status. Status and log lines fan out to the progress display on standard error and, with
 * --log, to a timed copy in the log file.
 */
#include "cli/UpdateCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/ConcurrentRunner.h"
#include "cli/DayLog.h"
#include "cli/ImageLoading.h"
#include "cli/JsonReport.h"
#include "cli/PortUpdate.h"
#include "cli/ProgressDisplay.h"
#include "cli/ReportFile.h"
#include "cli/RunSummary.h"
#include "cli/StandInConfirmation.h"
#include "cli/StopRequest.h"
#include "engine/ImageCoverage.h"

namespace vk::cli {
namespace {

struct FileCloser {
  // unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
  // fclose.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A --json value of "-" sends the report to standard output instead of a file.
constexpr char kStandardOutput[] = "-";

// Prints one line to standard error and hands the status back, so a caller can return it in the
// same statement.
ExitStatus Complain(ExitStatus status, const std::string& text) {
  std::fprintf(stderr, "vk-n52: %s\n", text.c_str());
  return status;
}

std::variant<LoadedImage, std::string> ChooseImage(const UpdateCommand& command) {
  // Without --image, CarriedImage supplies the image.
  if (!command.image) return CarriedImage();
  auto loaded = LoadImage(*command.image);
  // A load failure is prefixed with the path as given, as in "fw.bin: " followed by the reason.
  if (auto* box = std::get_if<std::string>(&loaded)) return *command.image + ": " + *box;
  return loaded;
}

// The sentence the window asks before it erases the flash for a file that
// leaves empty a block the carried firmware fills; nullopt when it may be
// written.
std::optional<std::string> PartialImageRefusal(const UpdateCommand& command,
                                               const LoadedImage& loaded) {
  // The carried image and --allow-partial both skip this check.
  if (!command.image || command.allow_partial) return std::nullopt;
  // Only the file name, without its folders, goes into the sentence.
  const std::string file_name = std::filesystem::path(*command.image).filename().string();
  const auto sentence = PartialImageSentence(file_name, *loaded.image, CarriedFirmwareBlocks());
  if (!sentence) return std::nullopt;
  return *sentence + " Not written; add --allow-partial to write it.";
}

// The files the command line names, opened before anything is sent.
struct OutputFiles {
  std::unique_ptr<ReportFile> json;  // none for standard output or without --json
  FileHandle log;
};

std::variant<OutputFiles, std::string> OpenOutputFiles(const UpdateCommand& command) {
  OutputFiles files;
  // With "-" no file is opened and json stays null; WriteReport then writes to standard output.
  if (command.json && *command.json != kStandardOutput) {
    auto opened = ReportFile::Open(*command.json);
    if (auto* reason = std::get_if<std::string>(&opened))
      return "cannot write the report " + *command.json + ": " + *reason;
    files.json = std::move(std::get<std::unique_ptr<ReportFile>>(opened));
  }
  if (command.log) {
    // Opened for appending, so a log file named by several runs keeps the lines of the earlier
    // ones.
    files.log.reset(std::fopen(command.log->c_str(), "a"));
    // errno is read straight after the failed fopen, before another call can change it.
    if (!files.log) return "cannot write the log " + *command.log + ": " + std::strerror(errno);
  }
  return files;
}

std::vector<std::string> PortNames(const UpdateCommand& command) {
  std::vector<std::string> names;
  for (const PortChoice& port : command.ports) names.push_back(port.name);
  return names;
}

std::vector<PortJob> PortJobs(const UpdateCommand& command, const RunContext& context) {
  std::vector<PortJob> jobs;
  for (const PortChoice& port : command.ports) {
    // Each job captures its own copy of these settings, but captures context by reference, so
    // context must outlive RunAtOnce; RunUpdateCommand keeps it alive until RunPorts returns.
    const PortSettings settings{
        port, command.loader_only, command.loader_speed,
        RunOptions{command.image, command.service_code, command.allow_partial}};
    jobs.push_back([settings, &context](StatusSink& sink) {
      PortReport report = UpdatePort(settings, context, sink);
      // Once UpdatePort returns, one last status with phase kEnded and the outcome is published,
      // so the displays can show the port as done.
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
    std::string boxes;
    // Boxes are joined with " / ": boxes "A" and "B" print "COM3: A / B". With no boxes, the
    // outcome's own box text is printed.
    for (const std::string& box : report.boxes) boxes += (boxes.empty() ? "" : " / ") + box;
    std::fprintf(out, "%s: %s\n", report.port.c_str(),
                 boxes.empty() ? std::string(TextOf(report.outcome).box).c_str() : boxes.c_str());
    if (!report.cause.empty()) std::fprintf(out, "  %s\n", report.cause.c_str());
  }
  // The summary table appears only for more than one port.
  if (reports.size() > 1) std::fprintf(out, "\n%s", SummaryTable(reports).c_str());
  std::fflush(out);
}

// The report to standard output or its file; false when it was not written.
bool WriteReport(const UpdateCommand& command, ReportFile* file, const std::string& json) {
  if (!file) {
    std::fwrite(json.data(), 1, json.size(), stdout);
    // For standard output, success is only whether the flush worked; no reason is printed.
    return std::fflush(stdout) == 0;
  }
  const std::string problem = file->Write(json);
  if (problem.empty()) return true;
  // Only the message is wanted here; the returned status is dropped, and FinalStatus picks the
  // exit status from the false this returns.
  Complain(ExitStatus::kReportNotWritten,
           "cannot write the report " + *command.json + ": " + problem);
  return false;
}

// The ports' own status comes first; a report or a log that was not written
// changes only a run in which every port completed.
ExitStatus FinalStatus(ExitStatus ports, bool report_written, bool logs_written) {
  // A failed port and an unwritten report give the port's status, not kReportNotWritten.
  if (ports != ExitStatus::kSuccess) return ports;
  if (!report_written) return ExitStatus::kReportNotWritten;
  if (!logs_written) return ExitStatus::kLogNotWritten;
  return ExitStatus::kSuccess;
}

// Says why a log is incomplete; true when both were written whole.
bool LogsWritten(const UpdateCommand& command, const ProgressDisplay* log_lines,
                 const DayLog& day_log) {
  bool written = true;
  // Both logs are checked, so both problems are printed when both occur.
  if (log_lines && log_lines->WriteError()) {
    Complain(ExitStatus::kLogNotWritten,
             "cannot write the log " + *command.log + ": " + *log_lines->WriteError());
    written = false;
  }
  if (!day_log.Problem().empty()) {
    Complain(ExitStatus::kLogNotWritten,
             "the day's log is incomplete: " + day_log.Problem() + " (--no-log leaves it out)");
    written = false;
  }
  return written;
}

std::vector<PortReport> RunPorts(const UpdateCommand& command, const RunContext& context,
                                 StopRequest& stop, ProgressDisplay* log_lines) {
  // Redrawn lines only on a terminal; when standard error is redirected, one line is printed per
  // phase.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  auto progress =
      MakeProgressDisplay(stderr, PortNames(command),
                          terminal ? ProgressStyle::kRedrawnLines : ProgressStyle::kPhaseLines);
  RunHandlers handlers;
  // The handlers capture progress and log_lines by reference; they are used only while RunAtOnce
  // runs, and these objects outlive that call.
  handlers.on_status = [&](std::size_t index, const PortStatus& status) {
    progress->Show(index, status);
    if (log_lines) log_lines->Show(index, status);
  };
  handlers.on_log = [&](std::size_t index, const std::string& line) {
    if (log_lines) log_lines->Note(index, line);
  };
  handlers.on_stop_asked = [&] {
    const std::string note =
        "vk-n52: stopping each port after its current exchange (once more ends at once)";
    progress->Announce(note);
    if (log_lines) log_lines->Announce(note);
  };
  AskOnSignals(stop);
  std::vector<PortReport> reports = RunAtOnce(PortJobs(command, context), handlers, &stop);
  // Reports are matched to ports by index, which needs RunAtOnce to return one report per job in
  // job order.
  for (std::size_t index = 0; index < reports.size(); ++index)
    reports[index].port = command.ports[index].name;
  return reports;
}

}  // namespace

ExitStatus RunUpdateCommand(const UpdateCommand& command) {
  auto chosen = ChooseImage(command);
  if (auto* problem = std::get_if<std::string>(&chosen))
    return Complain(ExitStatus::kBadFile, *problem);
  const LoadedImage& loaded = std::get<LoadedImage>(chosen);
  // The partial image is refused before any output file is opened, so a refused image creates no
  // report or log file.
  if (auto refusal = PartialImageRefusal(command, loaded))
    return Complain(ExitStatus::kPartialImage, *refusal);
  auto opened = OpenOutputFiles(command);
  if (auto* problem = std::get_if<std::string>(&opened))
    return Complain(ExitStatus::kReportNotWritten, *problem);
  OutputFiles& files = std::get<OutputFiles>(opened);
  // Confirmation comes after the files are opened, so a file that cannot be written ends the
  // command before any question is asked.
  if (!ConfirmStandIn(PortsThatAsk(command.ports, command.image.has_value()), command.confirmed,
                      stdin, stderr)) {
    return Complain(ExitStatus::kNotConfirmed,
                    StandInQuestionText() + " Not confirmed; add --yes to write it.");
  }
  // With command.day_log off, DayLog gets no folder.
  DayLog day_log(command.day_log ? std::optional(DefaultLogFolder()) : std::nullopt);
  day_log.Prepare();

  std::unique_ptr<ProgressDisplay> log_lines;
  if (files.log)
    log_lines =
        MakeProgressDisplay(files.log.get(), PortNames(command), ProgressStyle::kTimedPhaseLines);
  StopRequest stop;
  const RunContext context{*loaded.image, loaded.text, stop, day_log};
  const std::vector<PortReport> reports = RunPorts(command, context, stop, log_lines.get());

  // With the report on standard output the results step aside to standard error.
  PrintResults(command.json == kStandardOutput ? stderr : stdout, reports);
  const ExitStatus ports = OverallStatus(reports);
  // Without --json no report is wanted, and it counts as written.
  const bool report_written =
      !command.json || WriteReport(command, files.json.get(), JsonReport(reports, ports));
  // LogsWritten runs even when a port failed, so its complaints are still printed although they do
  // not change the status.
  return FinalStatus(ports, report_written, LogsWritten(command, log_lines.get(), day_log));
}

}  // namespace vk::cli

#include "tests/cli/CliTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "image/FirmwareResource.h"

namespace vk::test {
namespace {

constexpr std::size_t kDifferencesShown = 8;

}  // namespace

QString CliProgram() { return QStringLiteral(VK_CLI_PROGRAM); }

void CliProcess::Start(const QStringList& arguments) { process_.start(CliProgram(), arguments); }

ProgramRun CliProcess::Finish(std::chrono::milliseconds limit) {
  ProgramRun run;
  if (!process_.waitForFinished(static_cast<int>(limit.count()))) {
    process_.kill();
    process_.waitForFinished(1000);
  } else if (process_.exitStatus() == QProcess::NormalExit) {
    run.exit_code = process_.exitCode();
  }
  run.out = process_.readAllStandardOutput().toStdString();
  run.err = process_.readAllStandardError().toStdString();
  return run;
}

ProgramRun RunCli(const QStringList& arguments, std::chrono::milliseconds limit) {
  CliProcess process;
  process.Start(arguments);
  return process.Finish(limit);
}

void WriteCarriedFirmware(const std::filesystem::path& file, std::size_t line_count) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string_view line :
       kFirmwareResource.first(std::min(line_count, kFirmwareResource.size()))) {
    out << line << "\r\n";
  }
}

std::vector<std::uint8_t> ReadBinaryFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint32_t> FlashDifferences(const std::vector<std::uint8_t>& flash,
                                            const MemoryImage& image, std::uint32_t first,
                                            std::uint32_t last) {
  std::vector<std::uint32_t> differences;
  for (std::uint32_t address = first; address <= last; ++address) {
    const std::size_t offset = address - MemoryImage::kFirstAddress;
    const std::uint8_t wanted = image.Cell(static_cast<int>(address / MemoryImage::kLineSize),
                                           static_cast<int>(address % MemoryImage::kLineSize));
    if (offset >= flash.size() || flash[offset] != wanted) differences.push_back(address);
    if (differences.size() == kDifferencesShown) break;
  }
  return differences;
}

}  // namespace vk::test

/*
 * Runs the program under test as a child process and collects its exit code and output, and writes
 * and reads the files the tests feed it and compare with. CliProcess::Start must come before
 * AwaitError, Signal or Finish. Standard error read while waiting is kept in err_, so that Finish
 * can put it in front of whatever is left. WriteSRecordFile fills the caller's MemoryImage with
 * the same bytes it writes, so FlashDifferences can later compare a flash dump with that image.
 */
#include "tests/cli/CliTestSupport.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>

#include "image/FirmwareResource.h"

namespace vk::test {
namespace {

// FlashDifferences stops collecting once it holds this many addresses.
constexpr std::size_t kDifferencesShown = 8;

}  // namespace

QString CliProgram() { return QStringLiteral(VK_CLI_PROGRAM); }

void CliProcess::Start(const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without XDG_DATA_HOME the child's data folder follows $HOME, so its day's log lands wherever
  // the test has pointed $HOME.
  environment.remove("XDG_DATA_HOME");
  process_.setProcessEnvironment(environment);
  process_.start(CliProgram(), arguments);
}

bool CliProcess::AwaitError(const std::string& text, std::chrono::milliseconds limit) {
  process_.setReadChannel(QProcess::StandardError);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The whole accumulated text is searched on each pass, so a match split across two reads is
  // still found once both halves have arrived.
  while (err_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Each wait lasts at most 100 ms, so the deadline is checked again at least that often even
    // when the child writes nothing.
    process_.waitForReadyRead(100);
    err_ += process_.readAllStandardError().toStdString();
  }
  return true;
}

// Uses the POSIX kill on the child's process id, so any signal number can be sent, not only the
// ones QProcess offers.
void CliProcess::Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }

ProgramRun CliProcess::Finish(std::chrono::milliseconds limit) {
  ProgramRun run;
  // On a timeout the child is killed and exit_code stays -1. A crash also leaves -1, because only
  // a normal exit copies the code.
  if (!process_.waitForFinished(static_cast<int>(limit.count()))) {
    process_.kill();
    process_.waitForFinished(1000);
  } else if (process_.exitStatus() == QProcess::NormalExit) {
    run.exit_code = process_.exitCode();
  }
  run.out = process_.readAllStandardOutput().toStdString();
  // err_ goes first because AwaitError may already have taken the start of standard error from the
  // channel.
  run.err = err_ + process_.readAllStandardError().toStdString();
  return run;
}

ProgramRun RunCli(const QStringList& arguments, std::chrono::milliseconds limit) {
  CliProcess process;
  process.Start(arguments);
  return process.Finish(limit);
}

void WriteCarriedFirmware(const std::filesystem::path& file, std::size_t line_count) {
  std::ofstream out(file, std::ios::binary);
  // line_count is clamped to the resource's size, so the default maximum writes every line and 0
  // writes an empty file.
  for (const std::string_view line :
       kFirmwareResource.first(std::min(line_count, kFirmwareResource.size()))) {
    out << line << "\r\n";
  }
}

std::vector<std::uint8_t> ReadBinaryFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Copies every byte unchanged, with no newline translation. A file that cannot be opened yields
  // an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadTextFile(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = ReadBinaryFile(file);
  return std::string(bytes.begin(), bytes.end());
}

void WriteSRecordFile(const std::filesystem::path& file, std::uint32_t address,
                      const std::vector<std::uint8_t>& data, MemoryImage& image) {
  constexpr std::size_t kRecordBytes = 16;
  std::ofstream out(file, std::ios::binary);
  // Writes one record: the byte count, a 3-byte address, the data and a checksum, each as two
  // upper-case hex digits. The count covers the address, data and checksum, so 16 data bytes give
  // 3 + 16 + 1 = 20 = 0x14.
  const auto record = [&](const char* type, std::uint32_t at, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> fields = {
        static_cast<std::uint8_t>(3 + bytes.size() + 1), static_cast<std::uint8_t>(at >> 16),
        static_cast<std::uint8_t>(at >> 8), static_cast<std::uint8_t>(at)};
    fields.insert(fields.end(), bytes.begin(), bytes.end());
    unsigned sum = 0;
    for (const std::uint8_t field : fields) sum += field;
    // The checksum is the low byte of the ones' complement of the sum of the count, address and
    // data bytes; for example, fields summing to 0x123 give 0xDC.
    fields.push_back(static_cast<std::uint8_t>(~sum));
    out << type;
    for (const std::uint8_t field : fields) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", field);
      out << hex;
    }
    out << "\r\n";
  };
  for (std::size_t offset = 0; offset < data.size(); offset += kRecordBytes) {
    // The last record is shorter when the size is not a multiple of 16; 40 bytes give records of
    // 16, 16 and 8 bytes.
    const auto bytes =
        std::span(data).subspan(offset, std::min(kRecordBytes, data.size() - offset));
    record("S2", static_cast<std::uint32_t>(address + offset), bytes);
  }
  // The end record has address 0 and no data, so its count is 4 and its checksum is 0xFB.
  record("S8", 0, {});
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Each byte is also stored in the image, at line address / kLineSize and column address %
    // kLineSize.
    const auto at = static_cast<int>(address + i);
    image.Store(at / MemoryImage::kLineSize, at % MemoryImage::kLineSize, data[i]);
  }
}

std::vector<std::uint32_t> FlashDifferences(const std::vector<std::uint8_t>& flash,
                                            const MemoryImage& image, std::uint32_t first,
                                            std::uint32_t last) {
  std::vector<std::uint32_t> differences;
  // Both first and last are included.
  for (std::uint32_t address = first; address <= last; ++address) {
    // The dump's index 0 stands for kFirstAddress.
    const std::size_t offset = address - MemoryImage::kFirstAddress;
    const std::uint8_t wanted = image.Cell(static_cast<int>(address / MemoryImage::kLineSize),
                                           static_cast<int>(address % MemoryImage::kLineSize));
    // An address beyond the end of a dump that is too short counts as a difference.
    if (offset >= flash.size() || flash[offset] != wanted) differences.push_back(address);
    if (differences.size() == kDifferencesShown) break;
  }
  return differences;
}

}  // namespace vk::test

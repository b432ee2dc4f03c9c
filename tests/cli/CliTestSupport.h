// Helpers for tests and benchmarks of vk-n52 as a program: running it as a
// child process, the carried firmware written as a file, and comparing a
// receiver's flash with an image.
#pragma once

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "image/MemoryImage.h"

namespace vk::test {

struct ProgramRun {
  int exit_code = -1;  // -1: it crashed or did not end in time
  std::string out;
  std::string err;

  std::string FirstLineOfOut() const { return out.substr(0, out.find('\n')); }
  std::string FirstLineOfErr() const { return err.substr(0, err.find('\n')); }
};

// vk-n52 as a child process, started now and collected by Finish(), so that
// several can run at once. Its day's log goes under $HOME (a test's
// ScopedConfigHome), never to a data folder of the user's.
class CliProcess {
 public:
  void Start(const QStringList& arguments);
  // Waits until its standard error holds `text`; false when it did not in time.
  bool AwaitError(const std::string& text,
                  std::chrono::milliseconds limit = std::chrono::milliseconds{30000});
  // Sends it a signal, as Ctrl-C (SIGINT) or a service manager (SIGTERM) would.
  void Signal(int signal);
  ProgramRun Finish(std::chrono::milliseconds limit = std::chrono::milliseconds{60000});

 private:
  QProcess process_;
  std::string err_;  // standard error read so far
};

// Where the vk-n52 under test is.
QString CliProgram();

ProgramRun RunCli(const QStringList& arguments,
                  std::chrono::milliseconds limit = std::chrono::milliseconds{60000});

// The embedded firmware's S-record lines written to `file`, CR LF after each;
// only the first `line_count` of them for a file cut short.
void WriteCarriedFirmware(const std::filesystem::path& file,
                          std::size_t line_count = std::numeric_limits<std::size_t>::max());

std::vector<std::uint8_t> ReadBinaryFile(const std::filesystem::path& file);
std::string ReadTextFile(const std::filesystem::path& file);

// `data` from `address` on as S2 records of 16 bytes and an S8 end record;
// `image` gets the same bytes.
void WriteSRecordFile(const std::filesystem::path& file, std::uint32_t address,
                      const std::vector<std::uint8_t>& data, MemoryImage& image);

// Addresses first..last where a flash dump of 0x80000..0xFFFFF differs from
// the image; the first few are enough to show a fault.
std::vector<std::uint32_t> FlashDifferences(const std::vector<std::uint8_t>& flash,
                                            const MemoryImage& image, std::uint32_t first,
                                            std::uint32_t last);

// Below the top block, which only the service code programs.
inline constexpr std::uint32_t kTopBlockStart = 0xFF000;

}  // namespace vk::test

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
// several can run at once.
class CliProcess {
 public:
  void Start(const QStringList& arguments);
  ProgramRun Finish(std::chrono::milliseconds limit = std::chrono::milliseconds{60000});

 private:
  QProcess process_;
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

// Addresses first..last where a flash dump of 0x80000..0xFFFFF differs from
// the image; the first few are enough to show a fault.
std::vector<std::uint32_t> FlashDifferences(const std::vector<std::uint8_t>& flash,
                                            const MemoryImage& image, std::uint32_t first,
                                            std::uint32_t last);

// Below the top block, which only the service code programs.
inline constexpr std::uint32_t kTopBlockStart = 0xFF000;

}  // namespace vk::test

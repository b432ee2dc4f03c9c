// BM_StartupImageBuild: what start-up does before the window is shown (clear,
// fill the slots, parse every embedded line). BM_LoadImageFile: the same lines
// read from a file, or the file named by VK_IMAGE_FILE, through the whole
// load: open and check, staging image, record checks, checksum, replacement.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "image/FirmwareLines.h"
#include "image/ImageFile.h"

namespace vk {
namespace {

void BM_StartupImageBuild(benchmark::State& state) {
  auto image = std::make_unique<MemoryImage>();
  auto lines = std::make_unique<FirmwareLines>();
  for (auto _ : state) {
    BuildStartupImage(*image, *lines);
    benchmark::DoNotOptimize(image->Cell(0x8000, 3));
  }
  state.SetBytesProcessed(state.iterations() * 1'136'066);
}
BENCHMARK(BM_StartupImageBuild)->Unit(benchmark::kMillisecond);

// The embedded lines written out as an S-record file with CR LF line ends.
std::filesystem::path FirmwareFile() {
  if (const char* given = std::getenv("VK_IMAGE_FILE")) return given;
  const auto path = std::filesystem::temp_directory_path() / "vk-image-bench-firmware.mot";
  auto lines = std::make_unique<FirmwareLines>();
  lines->FillFirmwareLines();
  std::ofstream out(path, std::ios::binary);
  for (int slot = 0; slot < lines->FirmwareLineCount(); ++slot) out << lines->Line(slot) << "\r\n";
  return path;
}

void BM_LoadImageFile(benchmark::State& state) {
  const std::filesystem::path path = FirmwareFile();
  auto image = std::make_unique<MemoryImage>();
  for (auto _ : state) {
    const LoadOutcome outcome = LoadImageFile(path, *image);
    if (!outcome.Loaded()) {
      state.SkipWithError(("load failed: " + DescribeFailure(outcome)).c_str());
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadImageFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk

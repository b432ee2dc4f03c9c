// Replacing the memory image with the records of an S-record or Intel HEX
// file. The file is read into a staging image first: the image in use
// changes only when the whole file loaded cleanly, stored data and ended
// with its end record, so a damaged or cut file can never leave a partial
// image to be programmed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "image/LineReader.h"
#include "image/LoadOutcome.h"
#include "image/MemoryImage.h"

namespace vk {

// True when the path's last three characters, in any case, are "HEX". The
// name decides the format only for a file without a record: otherwise its
// first record does (":" Intel HEX, "S" S-records).
bool IsHexPath(const std::filesystem::path& path);

using RecordLineSink = std::function<void(std::string_view line)>;

// Loads the file into `image` when it loads cleanly, stores at least one
// data byte and is whole; on any failure `image` is left exactly as it was. The file is
// read in chunks of `chunk_size` bytes; `on_record_line`, when given, sees
// every line that went to the parser.
LoadOutcome LoadImageFile(const std::filesystem::path& path, MemoryImage& image,
                          std::size_t chunk_size = LineReader::kDefaultChunkSize,
                          const RecordLineSink& on_record_line = {});

// The records of `source` stored into `image` (which the caller has
// cleared), line by line, with the endings that editors and transfers leave
// behind (a byte-order mark, trailing blank lines, Ctrl-Z, NUL padding)
// passed over. `name_says_hex` is the format for a source whose first line
// is no record. `on_record_line`, when given, sees every line that went to
// the parser. The outcome has no checksum.
LoadOutcome ReadImageLines(ByteSource& source, bool name_says_hex, MemoryImage& image,
                           std::size_t chunk_size, const RecordLineSink& on_record_line = {});

}  // namespace vk

/*
 * Splits a ByteSource into lines by reading it in fixed chunks. ReadLine() first lets
 * FinishTerminator() swallow the rest of the previous line's terminator, then scans the chunk. A
 * line lying wholly in one chunk comes back as a view into it, and one spanning chunks is copied
 * into carried_, capped at kKeptLineLength. Refill() keeps the end and error states sticky, so
 * every later read reports them.
 */
#include "image/LineReader.h"

#include <algorithm>
#include <cstring>

namespace vk {
namespace {

// The first CR or LF in [begin, end), or end. Two memchr calls beat a loop
// over both characters: each runs over whole machine words.
const char* FindLineEnd(const char* begin, const char* end) {
  const void* line_feed = std::memchr(begin, '\n', static_cast<std::size_t>(end - begin));
  const char* limit = line_feed != nullptr ? static_cast<const char*>(line_feed) : end;
  const void* carriage_return = std::memchr(begin, '\r', static_cast<std::size_t>(limit - begin));
  return carriage_return != nullptr ? static_cast<const char*>(carriage_return) : limit;
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t chunk_size)
    : source_(source), chunk_(std::max<std::size_t>(chunk_size, 1)) {
  carried_.reserve(kKeptLineLength);
}

bool LineReader::Refill() {
  position_ = 0;
  end_ = 0;
  if (read_error_ || at_end_) return false;
  const std::ptrdiff_t got = source_.ReadSome(chunk_.data(), chunk_.size());
  read_error_ = got == ByteSource::kReadFailed;
  at_end_ = got == 0;
  if (got > 0) end_ = static_cast<std::size_t>(got);
  return end_ > 0;
}

void LineReader::Keep(std::string_view piece) {
  const std::size_t room = kKeptLineLength - std::min(kKeptLineLength, carried_.size());
  carried_.append(piece.substr(0, room));
}

bool LineReader::FinishTerminator() {
  while (pending_ != Pending::kNothing) {
    if (position_ == end_ && !Refill()) {
      // If the data ends right after CR CR, the second CR closed an empty line; after a read error
      // that line is not reported.
      const bool empty_line = pending_ == Pending::kCrCr;
      pending_ = Pending::kNothing;
      return empty_line && !read_error_;
    }
    const char next = chunk_[position_];
    const Pending before = pending_;
    pending_ = Pending::kNothing;
    if (before == Pending::kCr && next == '\r') {
      pending_ = Pending::kCrCr;
      ++position_;
    } else if ((before != Pending::kLf && next == '\n') ||
               (before == Pending::kLf && next == '\r')) {
      ++position_;
    } else if (before == Pending::kCrCr) {
      return true;
    }
  }
  return false;
}

LineReader::Result LineReader::ReadLine(std::string_view& line) {
  // Clearing carried_ ends the validity of the line returned last, as the header allows.
  carried_.clear();
  last_line_unended_ = false;
  if (FinishTerminator()) {
    line = {};
    return Result::kLine;
  }
  bool line_started = false;
  for (;;) {
    if (position_ == end_ && !Refill()) {
      if (read_error_) return Result::kReadError;
      if (!line_started) return Result::kEnd;
      last_line_unended_ = true;
      line = carried_;
      return Result::kLine;
    }
    const char* const begin = chunk_.data() + position_;
    const char* const chunk_end = chunk_.data() + end_;
    const char* const stop = FindLineEnd(begin, chunk_end);
    const std::string_view piece(begin, static_cast<std::size_t>(stop - begin));
    position_ += piece.size();
    // With no terminator in this chunk, the piece is kept and the line continues in the next
    // chunk, even when the terminator turns out to be its first byte.
    if (position_ == end_) {
      Keep(piece);
      line_started = true;
      continue;
    }
    pending_ = chunk_[position_++] == '\r' ? Pending::kCr : Pending::kLf;
    if (line_started) {
      Keep(piece);
      line = carried_;
    } else {
      line = piece.substr(0, kKeptLineLength);
    }
    return Result::kLine;
  }
}

}  // namespace vk

#include "image/LineReader.h"

#include <algorithm>

namespace vk {
namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

LineReader::LineReader(std::istream& in, std::size_t chunk_size)
    : in_(in), chunk_(std::max<std::size_t>(chunk_size, 1)) {
  carried_.reserve(kKeptLineLength);
}

bool LineReader::Refill() {
  position_ = 0;
  end_ = 0;
  if (read_error_ || !in_.good()) return false;
  in_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
  end_ = static_cast<std::size_t>(in_.gcount());
  read_error_ = in_.bad();
  return end_ > 0 && !read_error_;
}

void LineReader::Keep(std::string_view piece) {
  const std::size_t room = kKeptLineLength - std::min(kKeptLineLength, carried_.size());
  carried_.append(piece.substr(0, room));
}

LineReader::Result LineReader::ReadLine(std::string_view& line) {
  carried_.clear();
  bool line_started = false;
  for (;;) {
    if (position_ == end_ && !Refill()) {
      if (read_error_) return Result::kReadError;
      if (!line_started) return Result::kEnd;
      line = carried_;
      return Result::kLine;
    }
    if (skip_line_feed_) {
      skip_line_feed_ = false;
      if (chunk_[position_] == '\n' && ++position_ == end_) continue;
    }
    const char* const begin = chunk_.data() + position_;
    const char* const chunk_end = chunk_.data() + end_;
    const char* const stop = std::find_if(begin, chunk_end, IsLineEnd);
    const std::string_view piece(begin, static_cast<std::size_t>(stop - begin));
    position_ += piece.size();
    if (position_ == end_) {
      Keep(piece);
      line_started = true;
      continue;
    }
    skip_line_feed_ = chunk_[position_++] == '\r';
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

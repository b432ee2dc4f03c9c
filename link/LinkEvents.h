// What the link and flash procedures tell whoever watches them: every
// exchange with the receiver, the flash step that starts, and where the
// writing has got to. Every method does nothing unless overridden, so a
// watcher takes only what it shows. The procedures never print and never
// touch a widget; the window, a log file or a terminal turn these into text.
#pragma once

#include <chrono>
#include <string>

#include "link/LineSpeeds.h"
#include "link/ReplyCodes.h"

namespace vk {

// One exchange: something sent, and what came back within its time-out.
struct ExchangeRecord {
  std::string name;  // "identify", "erase packet", "program block 0x9000", ...
  LineSpeed speed = kStartUpSpeed;
  int bytes_out = 0;
  int bytes_in = 0;
  // The classified answer; kNoCompleteReply when the reply came short, and
  // kProcedureError when the port failed during the exchange.
  ReplyCode result = kNoCompleteReply;
  int attempt = 1;                        // counted from 1 within its procedure
  std::chrono::microseconds duration{0};  // on the reply timer's clock
  // What a text command's reply held after the echo, for a cause that says
  // what arrived; empty for loader packets.
  std::string answer = {};
};

enum class FlashStep { kErase, kProgram, kFinish, kTextErase, kTextWrite, kTextEnd };

// The program step reaches every block of the flash it covers in turn, data
// or not; `sent_blocks` of `data_blocks` have been written before this one.
struct BlockReached {
  int first_line = 0;
  int sent_blocks = 0;
  int data_blocks = 0;
};

class LinkEvents {
 public:
  virtual ~LinkEvents() = default;

  virtual void ExchangeDone(const ExchangeRecord& exchange) { (void)exchange; }
  virtual void StepStarted(FlashStep step) { (void)step; }
  // The loader's program step, once per block visited.
  virtual void BlockVisited(const BlockReached& block) { (void)block; }
  // The text route's write step, once per image line visited.
  virtual void LineVisited(int line) { (void)line; }
};

}  // namespace vk

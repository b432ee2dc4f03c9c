// An engine watcher that keeps everything it is told, in order: the blocks
// and lines reached, the exchanges, the speeds tried and the outcome.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/UpdateEvents.h"

namespace vk::test {

class RecordedEvents : public UpdateEvents {
 public:
  std::vector<BlockReached> blocks;
  std::vector<int> lines;
  std::vector<ExchangeRecord> exchanges;
  std::vector<FlashStep> steps;
  std::vector<LineSpeed> speeds_searched;
  std::vector<LineSpeed> loader_speeds;
  std::optional<ReplyCode> identified;
  int switches = 0;
  std::optional<Outcome> outcome;

  void ExchangeDone(const ExchangeRecord& exchange) override { exchanges.push_back(exchange); }
  void StepStarted(FlashStep step) override { steps.push_back(step); }
  void BlockVisited(const BlockReached& block) override { blocks.push_back(block); }
  void LineVisited(int line) override { lines.push_back(line); }
  void SearchingSpeed(LineSpeed speed) override { speeds_searched.push_back(speed); }
  void Identified(ReplyCode answer) override { identified = answer; }
  void TryingLoaderAt(LineSpeed speed) override { loader_speeds.push_back(speed); }
  void SwitchingToLoader() override { ++switches; }
  void Finished(Outcome result) override { outcome = result; }

  // The first line of every block reached, in order.
  std::vector<int> BlockLines() const {
    std::vector<int> first_lines;
    for (const BlockReached& block : blocks) first_lines.push_back(block.first_line);
    return first_lines;
  }
  std::vector<std::string> ExchangeNames() const {
    std::vector<std::string> names;
    for (const ExchangeRecord& exchange : exchanges) names.push_back(exchange.name);
    return names;
  }
};

}  // namespace vk::test

#include "cli/JsonReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vk::cli {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString HexAddress(std::uint32_t address) {
  return QStringLiteral("0x") + QString::number(address, 16).toUpper();
}

QJsonArray RefusedBlocks(const std::vector<RefusedBlock>& blocks) {
  QJsonArray array;
  for (const RefusedBlock& block : blocks) {
    array.append(QJsonObject{{"address", HexAddress(block.address)}, {"attempts", block.attempts}});
  }
  return array;
}

QJsonObject PortObject(const PortReport& report) {
  const OutcomeText& outcome = TextOf(report.outcome);
  QJsonArray boxes;
  for (const std::string& box : report.boxes) boxes.append(Text(box));
  return QJsonObject{
      {"port", Text(report.port)},
      {"device", report.device.empty() ? QJsonValue() : QJsonValue(Text(report.device))},
      {"outcome", Text(std::string(outcome.key))},
      {"message", Text(std::string(outcome.box))},
      {"boxes", boxes},
      {"cause", Text(report.cause.empty() ? std::string(outcome.cause) : report.cause)},
      {"exit_status", ToExitCode(outcome.status)},
      {"speed", report.speed ? QJsonValue(*report.speed) : QJsonValue()},
      {"region_answer",
       report.region_answer ? QJsonValue(Text(*report.region_answer)) : QJsonValue()},
      {"blocks_programmed", report.blocks_programmed},
      {"blocks", report.blocks},
      {"refused_blocks", RefusedBlocks(report.refused_blocks)},
      {"duration_ms", static_cast<qint64>(report.duration.count())},
      {"bytes_sent", static_cast<qint64>(report.bytes_sent)},
      {"bytes_received", static_cast<qint64>(report.bytes_received)},
  };
}

}  // namespace

QByteArray JsonReport(const std::vector<PortReport>& reports, ExitStatus overall) {
  QJsonArray ports;
  for (const PortReport& report : reports) ports.append(PortObject(report));
  const QJsonObject root{{"exit_status", ToExitCode(overall)}, {"ports", ports}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace vk::cli

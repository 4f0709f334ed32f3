#include "platform/remote/batch.h"

#include "platform/remote/connection.h"
#include "platform/remote/request_id.h"

namespace jx::remote {

TBatch& TBatch::execute(const QString& sql, const TParams& params, std::optional<int> expectRows) {
  nlohmann::json step{{"op", "execute"}, {"sql", sql.toStdString()}, {"params", params.toJson()}};
  if (expectRows) step["expect"] = *expectRows;
  steps_.push_back(std::move(step));
  return *this;
}

TBatch& TBatch::method(const QString& name, const QStringList& args) {
  nlohmann::json values = nlohmann::json::array();
  for (const QString& a : args) values.push_back(a.toStdString());
  steps_.push_back({{"op", "method"}, {"name", name.toStdString()}, {"args", std::move(values)}});
  return *this;
}

int TBatch::adjust(const QString& table, const TParams& key, const std::vector<Move>& moves, const TParams& set) {
  nlohmann::json list = nlohmann::json::array();
  for (const Move& m : moves) {
    nlohmann::json move{{"column", m.column.toStdString()}, {"by", m.by.toStdString()}};
    if (!m.floor.isEmpty()) move["floor"] = m.floor.toStdString();
    if (m.whole) move["format"] = "whole";
    list.push_back(std::move(move));
  }
  nlohmann::json step{{"op", "adjust"}, {"table", table.toStdString()}, {"key", key.toJson()}, {"adjust", std::move(list)}};
  if (!set.isEmpty()) step["set"] = set.toJson();
  steps_.push_back(std::move(step));
  return static_cast<int>(steps_.size()) - 1;
}

QString TBatch::adjusted(int step, const QString& column) const { return adjusted(results_, step, column); }

QString TBatch::adjusted(const nlohmann::json& results, int step, const QString& column) {
  if (!results.is_array() || step < 0 || step >= static_cast<int>(results.size())) return {};
  const auto& values = results[step].value("values", nlohmann::json::object());
  auto it = values.find(column.toStdString());
  return it != values.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

TBatch& TBatch::apply(TClientDataSet& dataset) {
  if (dataset.state() == TClientDataSet::State::Insert || dataset.state() == TClientDataSet::State::Edit)
    dataset.Post();
  datasets_.emplace_back(steps_.size(), &dataset);
  steps_.push_back(dataset.applyRequest());
  return *this;
}

void TBatch::run() {
  if (steps_.empty()) return;
  if (requestId_.isEmpty()) requestId_ = newRequestId();
  auto reply = connection_.postOnce("/datasnap/provider/" + provider_.toStdString(),
                                    {{"op", "batch"}, {"requestId", requestId_.toStdString()}, {"steps", steps_}});
  results_ = reply.at("results");
  for (auto& [index, ds] : datasets_) ds->changesApplied(results_.at(index));
  steps_ = nlohmann::json::array();
  datasets_.clear();
  requestId_.clear();
}

}  // namespace jx::remote

/*
 * Queues statements and dataset change sets as JSON steps and posts them in one request under a
 * request id. If postOnce throws, run() leaves the steps, the datasets and the id untouched, so a
 * later run resends the same attempt.
 */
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

TBatch& TBatch::apply(TClientDataSet& dataset) {
  if (dataset.state() == TClientDataSet::State::Insert || dataset.state() == TClientDataSet::State::Edit)
    dataset.Post();
  // The index is taken before the push, so it is the step's position: with two steps already
  // queued it is 2, matching results[2] in the reply.
  datasets_.emplace_back(steps_.size(), &dataset);
  steps_.push_back(dataset.applyRequest());
  return *this;
}

void TBatch::run() {
  if (steps_.empty()) return;
  if (requestId_.isEmpty()) requestId_ = newRequestId();
  auto reply = connection_.postOnce("/datasnap/provider/" + provider_.toStdString(),
                                    {{"op", "batch"}, {"requestId", requestId_.toStdString()}, {"steps", steps_}});
  const nlohmann::json& results = reply.at("results");
  for (auto& [index, ds] : datasets_) ds->changesApplied(results.at(index));
  steps_ = nlohmann::json::array();
  datasets_.clear();
  requestId_.clear();
}

}  // namespace jx::remote

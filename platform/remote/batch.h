// Several writes that stand or fall together: statements with an expected row count and the
// pending changes of datasets, sent as one request and run in one server transaction.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/remote/dataset.h"

namespace jx::remote {

class TSQLConnection;

class TBatch {
 public:
  explicit TBatch(TSQLConnection& connection, QString providerName = "SQL")
      : connection_(connection), provider_(std::move(providerName)) {}

  // `expectRows`: the step fails (and with it the batch) unless it affects exactly that many.
  TBatch& execute(const QString& sql, const TParams& params = {}, std::optional<int> expectRows = std::nullopt);
  TBatch& apply(TClientDataSet& dataset);  // the dataset's posted changes; none may fail
  bool isEmpty() const { return steps_.empty(); }

  // Runs every step in one transaction. Throws RemoteError (kind "Conflict" when a row count
  // or an edited row did not match) and then nothing of the batch is written.
  void run();

 private:
  TSQLConnection& connection_;
  QString provider_;
  nlohmann::json steps_ = nlohmann::json::array();
  std::vector<std::pair<size_t, TClientDataSet*>> datasets_;  // step index → dataset to mark applied
};

}  // namespace jx::remote

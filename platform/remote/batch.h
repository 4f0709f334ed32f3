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

  // The steps as they would be sent: a posting attempt (kit/postings/posting_attempt.h) sends and
  // resends them under its own request id instead of run().
  const nlohmann::json& steps() const { return steps_; }

  bool isEmpty() const { return steps_.empty(); }
  int size() const { return static_cast<int>(steps_.size()); }

  // Runs every step in one transaction. Throws RemoteError (kind "Conflict" when a row count
  // or an edited row did not match) and then nothing of the batch is written.
  // The batch is one posting attempt with a request id (request_id.h): made on the first run,
  // resent once by itself after a lost answer, and kept after a failure, so running the batch
  // again retries the same attempt and the server posts it at most once. A successful run
  // empties the batch and forgets the id: what is added next is a new posting.
  void run();

  // The attempt's id; empty until the first run() or setRequestId().
  const QString& requestId() const { return requestId_; }
  // Makes this batch the retry of an attempt sent before (a window keeps the id of an action
  // the operator confirmed, and builds the same batch again to retry it).
  void setRequestId(QString id) { requestId_ = std::move(id); }

 private:
  TSQLConnection& connection_;
  QString provider_;
  nlohmann::json steps_ = nlohmann::json::array();
  std::vector<std::pair<size_t, TClientDataSet*>> datasets_;  // step index → dataset to mark applied
  QString requestId_;                                         // this posting attempt
};

}  // namespace jx::remote

// The batch step that moves stored numbers relative to themselves on the server ("adjust"):
// a balance, a points total, a counter or a stock quantity read inside the batch's transaction,
// recomputed with Money and written back, so two tills changing one row both take effect
// without a client-side read, a guard that fails and a resend. Its own file because the batch
// executor, the lock order and the tests all need the parsed step.
//
// Contract:
// - Table and columns must be the schema's (the server's own JX_ tables excepted); they become
//   identifiers, so anything else is refused (InvalidArgument) before anything runs. Key values
//   and set values are bound.
// - The row is the first (by identity) whose key columns equal the key values. None: the batch
//   fails as a guarded update that matched no row (Conflict).
// - A stored text that is not a number fails the batch (Constraint); an empty one or NULL is 0.
// - A column that goes down and would end below its floor fails the batch (Shortfall); nothing
//   is clamped. A rise is never refused, even from a value already below the floor.
// - New values are written "%10.2f" trimmed (amounts, quantities) or "%10.0f" trimmed (points),
//   and answered in the step's result: {"rowsAffected": 1, "values": {column: new text}}.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/money.h"
#include "common/value.h"

namespace jx::schema {
class Catalog;
struct Column;
struct Table;
}  // namespace jx::schema

namespace jx::server {

class Backend;

struct AdjustStep {
  struct Move {
    const schema::Column* column;
    Money by;
    bool whole = false;           // points: "%10.0f"
    std::optional<Money> floor;   // a fall below it refuses the batch
  };
  const schema::Table* table = nullptr;
  std::vector<std::pair<const schema::Column*, Value>> key;  // all must match
  std::vector<Move> moves;
  std::vector<std::pair<const schema::Column*, Value>> sets;  // written as given, with the moves
};

// Checks one {"op": "adjust", ...} step against the catalogue (docs/protocol.md, "adjust").
// Throws DbError(InvalidArgument) naming the step `index`.
AdjustStep parseAdjustStep(const nlohmann::json& step, const schema::Catalog& catalog, size_t index);

// Locks the rows of `steps` in one fixed order (members, then operators, then companies, then
// the rest by table; each by key, as the server methods lock them), so two batches moving the
// same rows wait for each other instead of in a circle. Nothing to do where the write
// transaction already shuts out every other writer (SQLite). Call inside the transaction.
void lockAdjustRows(Backend& db, std::vector<const AdjustStep*> steps);

// Runs one step inside the batch's transaction; throws BatchStepError (Conflict, Constraint,
// Shortfall) naming `index` when it refuses. Answers the step's result; `identity` (may be
// null) receives the identity of the row written.
nlohmann::json runAdjustStep(Backend& db, const AdjustStep& step, size_t index, std::string* identity = nullptr);

}  // namespace jx::server

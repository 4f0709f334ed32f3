// The posting helper of the server methods: every write that moves money, points, stock or a
// counter goes through it, so each method is one transaction in which a concurrent change is
// refused instead of overwritten.
//
// Contract:
// - post(db, body) runs `body` in one write transaction (joining the caller's, e.g. the
//   request log's). `body` answers true to keep what it wrote.
// - A guarded update (update()) writes `column = now` only where the row's key is `key` and
//   the column still holds `old`, the value the method read; it must match exactly one row.
// - Refused: `body` answers false, calls refuse() with its reason, or a guarded update matches
//   other than one row. Then nothing of the posting is written and post() answers false. (Joined to an outer
//   transaction, post() throws PostingRefused instead, so the outer owner rolls back all of it.)
// - Every refusal carries its reason (common/posting_outcome.h): which check refused, on which
//   row, with what was held and what was needed. The method's answer and the server's log
//   carry it to the operator and the administrator.
// - Any other exception (a database failure) rolls back and propagates out of post().
// - Tables and columns are named by the code, never by input: a name the schema does not have
//   is a programming error (std::logic_error). Values are always bound.
// - New values are computed by the caller with Money (exact decimal), never in SQL.
//
//   // Adds `amount` to the balance of member `member` and books it in the company journal.
//   bool credit(Backend& db, const std::string& member, const std::string& danHao, const std::string& amount) {
//     return post(db, [&](Posting& p) {
//       const auto balance = p.read("KHZL_KeHuZiLiaoXiangXi_SJB", "KH_BianHao", Value::text(member), "KH_DangQianYuCun");
//       const auto add = Money::parse(amount);
//       const auto old = balance ? Money::parse(*balance) : std::nullopt;
//       if (!old || !add) return false;  // unknown member, unreadable balance or amount
//       const Money now = *old + *add;
//       p.update("KHZL_KeHuZiLiaoXiangXi_SJB", "KH_BianHao", Value::text(member),
//                {{"KH_DangQianYuCun", Value::text(*balance), Value::text(now.format2())}});
//       p.insert("XTWH_GongSiLiuShuiXiangXi_SJB",
//                {{"LS_DanHao", Value::text(danHao)}, {"LS_ShouRuJinE", Value::text(add->format2())}});
//       return true;
//     });
//   }
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/posting_outcome.h"
#include "common/value.h"

namespace jx::schema { struct Table; }

namespace jx::server {

class Backend;

// A posting was refused: nothing of it may be written. what() is the refusal's detail.
class PostingRefused : public std::runtime_error {
 public:
  explicit PostingRefused(posting::Refusal refusal)
      : std::runtime_error(refusal.detail), refusal_(std::move(refusal)) {}
  // An argument the posting cannot take (Reason::Invalid).
  explicit PostingRefused(const std::string& why) : PostingRefused(posting::Refusal{.detail = why}) {}
  const posting::Refusal& refusal() const { return refusal_; }

 private:
  posting::Refusal refusal_;
};

class Posting {
 public:
  explicit Posting(Backend& db) : db_(db) {}
  Posting(const Posting&) = delete;
  Posting& operator=(const Posting&) = delete;

  struct Change {
    std::string column;
    Value old;  // the value read; the update holds only while the row still has it
    Value now;
  };

  // The value of `column` in the row of `table` whose `keyColumn` is `key`; nullopt when no row
  // has the key. With several rows the first by identity. Reads inside the posting's
  // transaction (on SQLite the write lock is held; on PostgreSQL the guard catches a change).
  std::optional<std::string> read(const std::string& table, const std::string& keyColumn, const Value& key,
                                  const std::string& column);
  // The values of `columns` in the first row (by identity) whose `keyColumn` is `key`, in
  // the order asked (a NULL stays null, so a guard built from it still matches); nullopt when no row has the key. The row stays locked until the posting
  // ends, so a concurrent posting on it waits and then reads what this one wrote instead of
  // failing its guard (on SQLite the write transaction already holds every row).
  std::optional<std::vector<Value>> lockRow(const std::string& table, const std::string& keyColumn,
                                            const Value& key, const std::vector<std::string>& columns);
  // The guarded update; refuses the posting (Reason::Changed) unless exactly one row matched.
  void update(const std::string& table, const std::string& keyColumn, const Value& key,
              const std::vector<Change>& changes);
  // An unconditional insert of the given columns (the rest take their defaults).
  void insert(const std::string& table, const std::vector<std::pair<std::string, Value>>& values);
  // Refuses the posting with `refusal`, which names what refused: a field and its fault, or a
  // subject and its key (common/posting_outcome.h).
  [[noreturn]] void refuse(posting::Refusal refusal);

  Backend& db() { return db_; }

 private:
  Backend& db_;
};

// See the contract above. True when the posting was written.
bool post(Backend& db, const std::function<bool(Posting&)>& body);

}  // namespace jx::server

// `PageShowOne`: one page of a filtered, ordered list, composed from the seven values the
// paged lists send. The composed text goes through the rewriter like any other statement.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>


#include "server/backend.h"

namespace jx::server {

struct PageRequest {
  int64_t pageSize = 20;
  int64_t pageCurrent = 1;  // 1 is the first page; 0 or less answers no rows
  std::string fdName;       // paging key, an identifier
  std::string selectStr, fromStr, whereStr, orderByStr;
};

// `slots` are the parameter names of "Execute PageShowOne :@PageSize,...", in call order; the
// values are read from `params` by those names. Throws DbError(InvalidArgument) when a value
// is missing, a number is not a number, or @FdName / @OrderByStr are not identifiers.
PageRequest pageRequestFromParams(const std::vector<std::string>& slots, const nlohmann::json& params);

// SELECT ... FROM ... [WHERE ...] ORDER BY ... LIMIT n OFFSET m, in the client's dialect.
std::string composePageSelect(const PageRequest& page);

// Binds :jx_limit and :jx_offset of the composed select into `params`.
void bindPageWindow(const PageRequest& page, nlohmann::json& params);

// "KH_ID desc" ordered by the paging key alone: true, and `descending` set.
bool orderedByKeyAlone(const PageRequest& page, bool* descending);

// One term of a list's order: a column as written (maybe qualified) and its direction.
struct OrderTerm {
  std::string column;
  bool desc = false;
};

// The order a page is read in: @OrderByStr (the key when empty), then the key as tie-breaker
// in the direction of the term before it unless the order names it already. A tie-breaker in
// the same direction lets one index serve the whole order instead of a sort of the remainder.
std::vector<OrderTerm> pageOrder(const PageRequest& page);

}  // namespace jx::server

namespace jx::server {

class Backend;

// What one committed write did, as far as paging cares.
struct WriteNote {
  enum class Kind { Insert, Update, Delete, Unknown };
  Kind kind = Kind::Unknown;
  std::string table;                 // lower case; empty when unknown (then any table)
  std::vector<std::string> columns;  // Update: the columns set, lower case; empty means unknown
  bool keysKnown = false;            // `keys` holds the identity of every row written
  std::vector<std::string> keys = {};
  std::vector<std::string> whereEquals = {};  // columns the WHERE sets equal (AND only), lower case
};

// Reads a backend statement (placeholders ?N or $N) for its kind, table and SET columns.
// Anything it cannot read is Unknown, which costs marks but never gives a wrong page.
WriteNote describeWrite(std::string_view sql);

// True when the write the note describes changes nothing but the rows its count reports (an
// insert, update or delete of a known table): with a count of 0 it changed nothing at all.
bool changesOnlyRowsCounted(const WriteNote& note);

// One page's select: the client's columns, then `hidden` columns with the row's order values.
struct PagePlan {
  std::string sql;
  nlohmann::json params;
  size_t hidden = 0;
  std::string list;        // the list: its texts and the values its condition binds
  uint64_t signature = 0;  // writes that move OFFSET positions (inserts included) when planned
};

// Deep pages without deep scans. A list is cut into stretches of kStride rows in its order;
// the order values (the key last) at the start of each stretch are remembered, so page N seeks
// to its stretch through the order's index and skips at most kStride rows.
//
// Marks hold while no write can have moved a row of the list relative to them:
// - an update of columns the list neither filters, joins nor orders by (a sale updating a
//   member's balance) changes nothing a page depends on;
// - inserts into the table that owns the key of a list ordered by the key alone: identities
//   only grow, so new rows all sit before the first mark of a descending list (the marks'
//   positions move down by their count, one small range count) and after the last mark of an
//   ascending one;
// - a delete or an update of a column the list reads, of rows whose keys are known, in a list
//   ordered by its key: only the stretches holding those keys are counted again (each a range
//   count of at most kStride rows), and positions follow the stretches' counts;
// - anything else on a table of the list (such writes of unknown rows, an insert into a joined
//   table or into a list ordered by other columns) makes that list's marks stale; they are
//   taken again on their next use, one scan of the list's order.
class PageBookmarks {
 public:
  // A page skips up to kStride - 1 rows; PostgreSQL reads each from the heap (0.5-1 ms per
  // hundred under load), so the stretches are short. A million rows take 5,000 marks.
  static constexpr int64_t kStride = 200;
  static constexpr size_t kMaxLists = 64;

  // Called after a write committed. Ignored when shared (below): the database's log tells.
  void noteWrite(const WriteNote& note);
  void noteUnknownWrite();  // any table may have changed in any way

  // Servers sharing one database (shared_database = yes) learn every write, their own included,
  // from the database: each write's notes go into JX_PageLog in its own transaction
  // (logWrites), and before a page is planned the marks take the notes committed since they
  // last looked. PostgreSQL commits transactions out of the order of the log's identity, so a
  // reader reads again from the oldest transaction still running when it last read, and skips
  // what it took already.
  void shareThroughDatabase() { shared_ = true; }
  bool shared() const { return shared_; }
  // Inside the writing transaction (or, outside one, right after the write).
  static void logWrites(Backend& db, const std::vector<WriteNote>& notes);

  // While one is alive on a thread, that thread's notes wait for release(): a write group's
  // requests "commit" to savepoints, and their rows are visible only after the group's commit.
  // A hold dropped without release() (the group rolled back) notes an unknown write.
  class Hold {
   public:
    explicit Hold(PageBookmarks* bookmarks);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    void release();  // the notes held, now
    void discard();  // what was held may not have happened: an unknown write

   private:
    PageBookmarks* bookmarks_;
    std::vector<WriteNote> notes_;
  };

  // How to read the page when every order term runs one way: on from the last row of the page
  // before when the client asked for that one last and nothing moved since, else through the
  // marks when deeper than one stretch, else with OFFSET. nullopt: run the plain composed select.
  std::optional<PagePlan> planPage(Backend& db, const PageRequest& page, const nlohmann::json& params);
  // After the plan ran: `lastRow` holds the hidden order values of its last row (empty if none).
  void servedPage(const PagePlan& plan, const PageRequest& page, std::vector<std::string> lastRow);

  uint64_t builds() const { return builds_.load(); }  // how often marks were taken, for tests and logs

 private:
  struct Shape;  // the tables and columns a list depends on
  // What a scan of the list's order found; never changed after the build, so the marks a
  // repair derives share it (a copy of 5,000 marks per deep page cost a PostgreSQL read worker
  // half its time under load).
  struct Stops {
    std::vector<std::vector<std::string>> rows;  // order values of rows 0, kStride, 2*kStride, ...
    std::vector<int64_t> keys;                   // key orders: rows' keys as numbers; empty if not numbers
  };
  struct Marks {
    uint64_t signature = 0;                        // changeSignature() when the marks were taken
    std::shared_ptr<const Stops> stops;            // never null
    std::shared_ptr<const std::vector<int64_t>> counts;  // rows from each mark to the next (key orders)
    uint64_t keyedSeen = 0;                        // keyed changes applied: keyLog_ sequence
    // Descending key orders: rows before the first mark (inserted since the build), counted
    // while the key table had `headInserts` inserts noted; -1 when not counted or moved since.
    // Kept, it saves each deep page a count, which PostgreSQL plans afresh every time.
    int64_t headRows = -1;
    uint64_t headInserts = 0;
  };
  struct KeyedChange {
    uint64_t seq;
    int64_t key;
    std::shared_ptr<const WriteNote> note;  // kind and columns
  };
  // The marks with the stretches that keyed changes touched counted again; null when they
  // must be taken again instead.
  std::shared_ptr<const Marks> repair(Backend& db, const PageRequest& page, const nlohmann::json& params,
                                      const Shape& shape, bool desc, const std::shared_ptr<const Marks>& marks,
                                      const std::string& list);
  std::shared_ptr<const Marks> build(Backend& db, const PageRequest& page, const nlohmann::json& params,
                                     const std::vector<OrderTerm>& order, uint64_t signature, uint64_t keyedSeen);
  // build() and keep the marks, unless a build of the same list and signature is running:
  // then its marks (null when it failed: the caller builds itself).
  std::shared_ptr<const Marks> buildOnce(Backend& db, const PageRequest& page, const nlohmann::json& params,
                                         const std::vector<OrderTerm>& order, uint64_t signature,
                                         uint64_t keyedSeen, const std::string& list, bool& waited);
  void forgetBuild(const std::string& list, uint64_t signature);
  uint64_t changeSignature(const Shape& shape) const;  // mutex_ held
  uint64_t insertsInto(const std::string& table);      // inserts noted so far; takes mutex_
  void apply(const WriteNote& note);                   // noteWrite without the shared check
  void readLog(Backend& db);                           // the shared log's new notes, applied

  bool shared_ = false;
  // The shared log as read so far (guarded by logMutex_, one reader at a time).
  std::mutex logMutex_;
  bool logRead_ = false;
  std::chrono::steady_clock::time_point logReadAt_;
  int64_t logLastId_ = 0;                               // SQLite: the last entry taken
  std::string logHorizon_;                              // PostgreSQL: entries from this transaction on
  std::unordered_map<int64_t, std::string> logTaken_;  // PostgreSQL: entries taken at or past it → their transaction

  std::mutex mutex_;
  uint64_t unknownWrites_ = 0;
  // lower-case table → counts of committed writes of each sort
  std::unordered_map<std::string, uint64_t> inserts_, deletes_, wholeRowUpdates_;
  std::unordered_map<std::string, std::unordered_map<std::string, uint64_t>> columnUpdates_;
  std::unordered_map<std::string, std::shared_ptr<const Marks>> lists_;
  struct Building {
    uint64_t signature;
    std::shared_future<std::shared_ptr<const Marks>> marks;  // null when the build failed
  };
  std::unordered_map<std::string, Building> building_;  // by list: marks being taken now
  // Deletes and updates whose rows' keys are known, by lower-case table, oldest first; cut
  // back when long (marks older than the cut are taken again).
  std::unordered_map<std::string, uint64_t> keyedDeletes_;  // as deletes_, for the other lists
  std::unordered_map<std::string, std::unordered_map<std::string, uint64_t>> keyedColumnUpdates_;
  std::unordered_map<std::string, std::vector<KeyedChange>> keyLog_;
  std::unordered_map<std::string, uint64_t> keyLogCut_;  // table → sequence of the last entry cut
  uint64_t keyedSeq_ = 0;
  struct Cursor {
    uint64_t signature;  // PagePlan::signature when the page was read
    int64_t page, pageSize;
    std::vector<std::string> lastRow;  // order values of the page's last row
  };
  std::unordered_map<std::string, Cursor> cursors_;  // by list: the page each list was read at last
  std::atomic<uint64_t> builds_{0};
};

// A Backend that tells `bookmarks` about every write it runs once its transaction commits (or
// at once outside one): the server methods write through it.
class WriteRecorder : public Backend {
 public:
  WriteRecorder(Backend& db, PageBookmarks& bookmarks) : db_(db), bookmarks_(bookmarks) {}

  sql::Dialect dialect() const override;
  ResultSet query(const std::string& sql, const std::vector<Value>& params) override;
  int64_t execute(const std::string& sql, const std::vector<Value>& params) override;
  std::vector<std::string> sampleFirstColumn(const std::string& sql, const std::vector<Value>& params,
                                             int64_t stride) override;
  int64_t insert(const std::string& sql, const std::vector<Value>& params, const std::string& identity) override;
  void begin() override;
  void commit() override;
  void rollback() noexcept override;
  void createSchema(const schema::Catalog& catalog) override;
  void cancel() noexcept override { db_.cancel(); }

 private:
  // `rowsAffected` is -1 when not known.
  void record(const std::string& sql, int64_t rowsAffected = -1);

  Backend& db_;
  PageBookmarks& bookmarks_;
  bool inTransaction_ = false;
  std::vector<WriteNote> pending_;  // writes of the open transaction
};

}  // namespace jx::server

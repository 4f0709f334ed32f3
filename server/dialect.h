// Everything the two databases spell differently, as one small description per database. The
// SQL rewriter and the backends both read it, so each difference is written in one place: the
// SQLite spelling in sqlite/sqlite_dialect.cpp, the PostgreSQL one in postgres/pg_dialect.cpp,
// and the text search, larger, in the engine's search beside it (sqlite/sqlite_search.cpp,
// postgres/pg_search.cpp), which the description points to. Code outside server/sqlite and
// server/postgres asks the description (or the Backend methods built on it) instead of testing
// which database it runs on.
#pragma once

#include <string>

namespace jx::server::search {
class Engine;
}  // namespace jx::server::search

namespace jx::sql {

enum class Dialect { SQLite, Postgres };

struct DialectRules {
  // Parameter slots: `?1` on SQLite, `$1` on PostgreSQL.
  char paramSigil;
  // PostgreSQL reads "ilike$2" as one word ('$' continues an identifier): a slot written right
  // after a word needs a blank before it.
  bool blankBeforeSlotAfterWord;
  // The type a text is cast to for a whole-number comparison: the engine's 64-bit integer.
  const char* integerType;
  // The type a text amount is summed as, when the engine sums exactly in SQL (see textSum).
  const char* numericType;
  // LIKE ignores case as the client's original database does: SQLite's LIKE already ignores
  // ASCII case; PostgreSQL needs ILIKE. Written lower case; the rewriter keeps the input's case.
  const char* caseInsensitiveLike;
  // NULLs sort last on a descending order without being told (SQLite) or only with
  // "NULLS LAST" (PostgreSQL).
  bool descendingNeedsNullsLast;
  // Comparing an integer column with text fails on PostgreSQL; SQLite compares by affinity.
  bool integerColumnsNeedCastAgainstText;
  // Exact sum of text amounts: the name of an aggregate the backend registers (SQLite:
  // jx_sum), or nullptr when SUM over CAST(... AS numericType) is already exact.
  const char* textSumFunction;
  // The null-safe equality operator, with its blanks: NULL equals NULL, never an error.
  const char* nullSafeEqual;
  // Column types of the schema's DDL, each with its leading blank.
  const char* identityColumn;  // an integer key that only grows, the primary key
  const char* textColumn;      // everything the client stores as text; defaults to ''
  const char* blobColumn;      // photos
  // A statement that makes the current write transaction the only one running a set-up step
  // keyed by a number (replaced for "%lld"); nullptr when a write transaction already excludes
  // every other writer (SQLite's BEGIN IMMEDIATE).
  const char* exclusiveSetUpLock;
  // Appended to a select inside a write transaction to hold its rows until commit, so a
  // concurrent posting waits and then reads the committed value (PostgreSQL " FOR UPDATE");
  // empty where the write transaction already shuts out every other writer (SQLite).
  const char* lockRowsForWrite;
  // The journal's day totals (server/journal_totals.h), kept by triggers on both databases.
  // Functions the triggers call (jx_amount, jx_bad_amount, jx_amount_add), created with the
  // schema; nullptr where the backend registers them on every connection (SQLite).
  const char* amountFunctions;
  // An AFTER ... FOR EACH ROW trigger, replaced if it exists: %1 its name, %2 the event
  // ("INSERT", "DELETE", "UPDATE OF a, b"), %3 the table, %4 the body (statements reading NEW
  // and OLD, each ending in ';'). Used where statementTrigger is nullptr.
  const char* rowTrigger;
  // An AFTER ... FOR EACH STATEMENT trigger that sees the statement's rows, replaced if it
  // exists: %1 its name, %2 the event ("INSERT", "DELETE", "UPDATE"), %3 the table, %4 the
  // transition tables (oldRowsAs and newRowsAs, one or both), %5 the body (statements reading
  // them, each ending in ';'); nullptr where the engine has only row triggers (SQLite).
  const char* statementTrigger;
  // How a statement trigger names its transition tables for the body: %1 the name the body
  // reads, for the rows before and after the statement; nullptr with statementTrigger.
  const char* oldRowsAs;
  const char* newRowsAs;
  // Holds the tables %1 (a list with commas) against every other user until commit, so a
  // schema upgrade then waits for nobody: nullptr where the write transaction already shuts
  // out every other writer and reader's schema (SQLite).
  const char* lockTablesForUpgrade;
  // A query answering a row when table $1 has column $2 (names as written, any case): an
  // upgrade adds a column only where it is missing.
  const char* columnExists;
  // The shared page log (server/paging.h): the writing transaction's number as text that sorts
  // as the number does (PostgreSQL), or '' where writes commit in the order of the log's
  // identity (SQLite: one writer at a time); and the number below which every transaction has
  // ended, as seen by the statement (nullptr where the identity's order suffices).
  const char* currentTransaction;
  const char* finishedBelow;
  // The text search's SQL (server/search_engine.h): how a `%text%` search over a table's search
  // columns reaches its indexes, and the tables, indexes and triggers that keep them.
  const server::search::Engine* search;
  // Write transactions run one at a time (SQLite: BEGIN IMMEDIATE shuts out every other
  // writer), so the server's write lane keeps one connection and one group at a time.
  bool oneWriterAtATime;
};

const DialectRules& sqliteRules();    // sqlite/sqlite_dialect.cpp
const DialectRules& postgresRules();  // postgres/pg_dialect.cpp
inline const DialectRules& rulesOf(Dialect d) { return d == Dialect::Postgres ? postgresRules() : sqliteRules(); }

}  // namespace jx::sql

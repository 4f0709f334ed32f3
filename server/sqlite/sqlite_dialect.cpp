// SQLite's entries of the dialect description (server/dialect.h explains each).
#include "server/dialect.h"

#include "server/search_engine.h"

namespace jx::sql {

const DialectRules& sqliteRules() {
  static const DialectRules rules{
      .paramSigil = '?',
      .blankBeforeSlotAfterWord = false,
      .integerType = "INTEGER",
      .numericType = "NUMERIC",
      .caseInsensitiveLike = "like",
      .descendingNeedsNullsLast = false,
      .integerColumnsNeedCastAgainstText = false,
      .textSumFunction = "jx_sum",  // registered by sqlite/functions.cpp; SQLite's NUMERIC is a float
      .nullSafeEqual = " IS ",
      .identityColumn = " INTEGER PRIMARY KEY AUTOINCREMENT",
      .textColumn = " TEXT DEFAULT ''",
      .blobColumn = " BLOB",
      .exclusiveSetUpLock = nullptr,  // BEGIN IMMEDIATE already shuts out every other writer
      .lockRowsForWrite = "",
      .amountFunctions = nullptr,  // sqlite/functions.cpp registers them on every connection
      // Dropped and made again at every start, so a changed body replaces the old one.
      .rowTrigger = "DROP TRIGGER IF EXISTS %1; CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW BEGIN %4 END",
      .statementTrigger = nullptr,
      .oldRowsAs = nullptr,
      .newRowsAs = nullptr,
      .lockTablesForUpgrade = nullptr,
      .columnExists =
          "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE",
      .currentTransaction = "''",  // one writer at a time: entries commit in identity order
      .finishedBelow = nullptr,
      .search = &server::search::sqliteSearch(),  // FTS5 tables kept by triggers
      .oneWriterAtATime = true,
  };
  return rules;
}

}  // namespace jx::sql

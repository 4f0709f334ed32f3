// SQLite's entries of the dialect description (server/dialect.h explains each).
#include "server/dialect.h"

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
      .searchThroughTextTable = true,  // FTS5 trigram table, kept by triggers
  };
  return rules;
}

}  // namespace jx::sql

// The local SQLite files behind LocalDatabase/LocalQuery. Statements may use the dialect the
// windows write ("select top n ..."); the one rewrite needed here turns TOP into LIMIT.
// Boolean columns are declared BOOLEAN so a read can hand them back as "True"/"False" text.
#include "platform/localdb/local_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <stdexcept>

namespace jx::localdb {
namespace {

// Throws std::runtime_error whose text names the file with native separators and the reason;
// noreturn, so callers need no value after it.
[[noreturn]] void fail(const QString& path, const QString& what) {
  throw std::runtime_error(QStringLiteral("本地数据文件 %1：%2").arg(QDir::toNativeSeparators(path), what).toStdString());
}

// Doubles embedded quotes before wrapping: a"b becomes "a""b".
QString quoted(const QString& identifier) {
  QString s = identifier;
  s.replace('"', "\"\"");
  return '"' + s + '"';
}

// "select top 5 a from t where ..." → "select a from t where ... limit 5".
QString rewriteTop(const QString& sql) {
  // Only a TOP right after the opening select is rewritten; a TOP later in the statement passes
  // through unchanged.
  static const QRegularExpression top(QStringLiteral("^\\s*select\\s+top\\s+(\\d+)\\s+"),
                                      QRegularExpression::CaseInsensitiveOption);
  auto m = top.match(sql);
  if (!m.hasMatch()) return sql;
  QString body = sql.mid(m.capturedEnd());
  while (body.endsWith(';') || body.endsWith(' ')) body.chop(1);
  return QStringLiteral("select ") + body + QStringLiteral(" limit ") + m.captured(1);
}

// Owns one prepared statement for the length of a call; the destructor finalises it, so a throw
// from step still releases it, and copying is forbidden to keep a single owner.
class Statement {
 public:
  Statement(sqlite3* db, const QString& path, const QString& sql) : path_(path) {
    QByteArray text = sql.toUtf8();
    // Only the first statement in the text is prepared; a failure reports SQLite's message
    // together with the SQL.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
      fail(path, QStringLiteral("语句无法执行（%1）：%2").arg(QString::fromUtf8(sqlite3_errmsg(db)), sql));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds by position, params[0] to the first placeholder; params beyond the placeholder count are
  // ignored, and placeholders without a param stay unbound, which SQLite treats as NULL.
  void bind(const QVariantList& params) {
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 0; i < count && i < params.size(); ++i) {
      const QVariant& v = params[i];
      const int at = i + 1;
      if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(stmt_, at);
        continue;
      }
      switch (v.typeId()) {
        case QMetaType::Bool: sqlite3_bind_int(stmt_, at, v.toBool() ? 1 : 0); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: sqlite3_bind_int64(stmt_, at, v.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(stmt_, at, v.toDouble()); break;
        case QMetaType::QByteArray: {
          QByteArray b = v.toByteArray();
          // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because b (and t below) dies at
          // the end of its block, before the statement runs.
          sqlite3_bind_blob(stmt_, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          QByteArray t = v.toString().toUtf8();
          sqlite3_bind_text(stmt_, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
      }
    }
  }

  bool step(sqlite3* db) {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(path_, QStringLiteral("读写失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
  }

  QStringList columns() const {
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(stmt_); ++i) names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    return names;
  }

  // Reads column i of the current row by its stored type; an integer in a column declared BOOLEAN
  // comes back as the text "True" or "False", while a computed column has no declared type and
  // keeps its number.
  QVariant value(int i) const {
    const char* decl = sqlite3_column_decltype(stmt_, i);
    const bool boolean = decl && QByteArray(decl).compare("BOOLEAN", Qt::CaseInsensitive) == 0;
    switch (sqlite3_column_type(stmt_, i)) {
      case SQLITE_NULL: return QVariant();
      case SQLITE_INTEGER: {
        qint64 n = sqlite3_column_int64(stmt_, i);
        if (boolean) return n ? QStringLiteral("True") : QStringLiteral("False");
        return n;
      }
      case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
      case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i));
      default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                 sqlite3_column_bytes(stmt_, i));
    }
  }

  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  QString path_;
};

// Declared type per column of `table`, upper-case ("TEXT", "BOOLEAN", "INTEGER").
QHash<QString, QString> columnTypes(LocalDatabase& db, const QString& table) {
  QStringList names;
  QHash<QString, QString> types;
  for (const auto& row : db.select(QStringLiteral("pragma table_info(%1)").arg(quoted(table)), {}, &names))
    types.insert(row[1].toString().toLower(), row[2].toString().toUpper());
  return types;
}

// A value as the column stores it: booleans 1/0, integers as numbers, empty text as null
// in a number column (the settings write the page size from a text box).
QVariant storable(const QVariant& v, const QString& type) {
  if (v.isNull() || !v.isValid()) return QVariant();
  if (type == QLatin1String("BOOLEAN")) {
    if (v.typeId() == QMetaType::QString) {
      const QString s = v.toString().trimmed();
      // Only "True" in any case or "1" counts as true; "yes" or "0" store false.
      return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return v.toBool();
  }
  if (type == QLatin1String("INTEGER") && v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return QVariant();
    bool ok = false;
    qint64 n = s.toLongLong(&ok);
    // For an INTEGER column " 42 " stores 42, "" stores null, and "4x" is kept as text.
    return ok ? QVariant(n) : QVariant(s);
  }
  return v;
}

}  // namespace

// ---- LocalDatabase

LocalDatabase::~LocalDatabase() { close(); }

// Closes any open file, creates the file and its folder when absent, opens it read-write, then
// brings each table in line with `tables` by creating it or adding missing columns; any failure
// throws with the object left closed.
void LocalDatabase::open(const QString& path, const std::vector<LocalTable>& tables) {
  close();
  path_ = path;
  QFileInfo info(path);
  if (!info.exists()) {
    if (!QDir().mkpath(info.absolutePath())) fail(path, QStringLiteral("无法创建所在文件夹"));
    // Create the file owner-only before SQLite touches it, so it is never readable by others.
    QFile file(path);
    // NewOnly fails if the file appeared after the exists check, instead of truncating it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      fail(path, QStringLiteral("无法创建文件（%1）").arg(file.errorString()));
    file.close();
  } else if (!info.isFile()) {
    fail(path, QStringLiteral("不是一个文件"));
  } else if (!info.isReadable() || !info.isWritable()) {
    fail(path, QStringLiteral("没有读写权限"));
  }

  sqlite3* db = nullptr;
  QByteArray native = QFile::encodeName(path);
  // Without SQLITE_OPEN_CREATE the file must already exist, which the branch above ensures for a
  // new path.
  int rc = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite may return a handle even on failure, so it is closed here; a null handle means
    // allocation failed.
    QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("内存不足");
    sqlite3_close(db);
    fail(path, QStringLiteral("无法打开（%1）").arg(why));
  }
  db_ = db;
  // Waits up to 3000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 3000);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    close();
    fail(path, QStringLiteral("只能以只读方式打开"));
  }
  try {
    // Reading the schema first proves the file is a database; a foreign file fails here,
    // before anything is written to it.
    QStringList names;
    select(QStringLiteral("select name from sqlite_master"), {}, &names);
    for (const LocalTable& table : tables) {
      QStringList defs;
      auto typeOf = [&](const QString& c) {
        if (table.booleans.contains(c)) return QStringLiteral("BOOLEAN");
        if (table.integers.contains(c)) return QStringLiteral("INTEGER");
        return QStringLiteral("TEXT");
      };
      for (const QString& c : table.columns) defs << quoted(c) + ' ' + typeOf(c);
      // Columns are declared BOOLEAN, INTEGER or TEXT from the table's lists; BOOLEAN wins if a
      // column is in both.
      execute(QStringLiteral("create table if not exists %1 (%2)").arg(quoted(table.name), defs.join(", ")));
      // A file from an older version may lack newer columns: add them, keep the rows.
      const auto existing = columnTypes(*this, table.name);
      // Names are compared lower-cased, so a column differing only in case counts as present;
      // existing rows hold null in an added column.
      for (const QString& c : table.columns)
        if (!existing.contains(c.toLower()))
          execute(QStringLiteral("alter table %1 add column %2 %3").arg(quoted(table.name), quoted(c), typeOf(c)));
    }
  } catch (...) {
    close();
    throw;
  }
}

void LocalDatabase::close() {
  // sqlite3_close_v2 defers the real close while statements remain unfinalised; the object is
  // marked closed either way, and a second call does nothing.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// begin immediate takes the write lock at once, so a competing writer waits, up to the busy
// timeout, at the start rather than failing partway through.
void LocalDatabase::beginTransaction() { execute(QStringLiteral("begin immediate")); }
void LocalDatabase::commit() { execute(QStringLiteral("commit")); }
void LocalDatabase::rollback() noexcept {
  // Does nothing without an open transaction, and its result is ignored, so it can run in cleanup
  // paths.
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
}

int LocalDatabase::execute(const QString& sql, const QVariantList& params) {
  if (!db_) fail(path_, QStringLiteral("文件未打开"));
  Statement st(db_, path_, rewriteTop(sql));
  st.bind(params);
  while (st.step(db_)) {
  }
  // Steps to completion, discarding any rows; returns SQLite's count of rows changed by the most
  // recent insert, update or delete.
  return sqlite3_changes(db_);
}

std::vector<QVariantList> LocalDatabase::select(const QString& sql, const QVariantList& params, QStringList* columns) {
  if (!db_) fail(path_, QStringLiteral("文件未打开"));
  Statement st(db_, path_, rewriteTop(sql));
  st.bind(params);
  if (columns) *columns = st.columns();
  std::vector<QVariantList> rows;
  const int n = sqlite3_column_count(st.get());
  while (st.step(db_)) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << st.value(i);
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- LocalQuery

namespace {
// The alias under which Open carries each row's rowid as an extra first column before splitting it
// off into rowids_.
const QString kRowId = QStringLiteral("jx_rowid__");

int columnIndex(const QStringList& columns, const QString& name) {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
}  // namespace

void LocalQuery::Open() {
  Close();
  static const QRegularExpression from(QStringLiteral("\\bfrom\\s+([^\\s;,()]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Post writes back to the first identifier after "from"; a surrounding quote or bracket pair is
  // stripped by dropping its first and last character.
  auto m = from.match(SQL);
  if (!m.hasMatch()) fail(db_.path(), QStringLiteral("查询没有表名：%1").arg(SQL));
  table_ = m.captured(1);
  if (table_.startsWith('"') || table_.startsWith('[')) table_ = table_.mid(1, table_.size() - 2);
  // The row id rides along as the first column so Post can find the row again.
  QString text = rewriteTop(SQL);
  static const QRegularExpression select(QStringLiteral("^\\s*select\\s+"), QRegularExpression::CaseInsensitiveOption);
  // TOP is rewritten first because its pattern needs "select top" at the start; then the rowid is
  // prepended, so "select top 1 * from t" becomes "select rowid as jx_rowid__, * from t limit 1".
  text.replace(select, QStringLiteral("select rowid as %1, ").arg(kRowId));
  QStringList names;
  auto rows = db_.select(text, Params, &names);
  // Dropping the rowid's name keeps columns_ aligned with each row once its first value is taken
  // off.
  names.removeFirst();
  columns_ = names;
  for (auto& row : rows) {
    // rowids_ and rows_ stay parallel: rowids_[k] locates rows_[k] in the file.
    rowids_.push_back(row.takeFirst().toLongLong());
    rows_.push_back(std::move(row));
  }
  active_ = true;
  index_ = 0;
}

void LocalQuery::Close() {
  active_ = false;
  rows_.clear();
  rowids_.clear();
  columns_.clear();
  index_ = 0;
  mode_ = Mode::Browse;
  buffer_.clear();
}

QVariant LocalQuery::Value(const QString& field) const {
  const int i = columnIndex(columns_, field);
  if (i < 0) return QVariant();
  // While editing or inserting, reads see the unposted buffer.
  if (mode_ != Mode::Browse) return buffer_.value(i);
  // Outside the rows (empty result or past the end) the value is null.
  if (index_ < 0 || index_ >= static_cast<int>(rows_.size())) return QVariant();
  return rows_[index_].value(i);
}

QString LocalQuery::AsString(const QString& field) const {
  const QVariant v = Value(field);
  return v.isNull() ? QString() : v.toString();
}

void LocalQuery::Edit() {
  if (!active_) fail(db_.path(), QStringLiteral("查询未打开，无法编辑"));
  // With no current row an edit becomes an insert, so Edit, SetValue and Post also work on an
  // empty result.
  if (rows_.empty() || Eof()) {
    Append();
    return;
  }
  buffer_ = rows_[index_];
  mode_ = Mode::Edit;
}

void LocalQuery::Append() {
  if (!active_) fail(db_.path(), QStringLiteral("查询未打开，无法添加"));
  // One null per selected column; columns never set are inserted as null.
  buffer_ = QVariantList(columns_.size());
  mode_ = Mode::Insert;
}

void LocalQuery::SetValue(const QString& field, const QVariant& value) {
  // Writing needs Edit or Append first, and an unknown field name throws instead of being ignored.
  if (mode_ == Mode::Browse) fail(db_.path(), QStringLiteral("写入 %1 之前没有编辑或添加").arg(field));
  const int i = columnIndex(columns_, field);
  if (i < 0) fail(db_.path(), QStringLiteral("表 %1 没有字段 %2").arg(table_, field));
  buffer_[i] = value;
}

void LocalQuery::Post() {
  if (mode_ == Mode::Browse) return;
  // Declared types are read from the file at each post, so values convert by the table's actual
  // column types.
  const auto types = columnTypes(db_, table_);
  QStringList names;
  QVariantList values;
  for (int i = 0; i < columns_.size(); ++i) {
    names << quoted(columns_[i]);
    values << storable(buffer_[i], types.value(columns_[i].toLower()));
  }
  qint64 rowid = 0;
  // An insert writes every selected column, nulls included, and takes the new rowid from the
  // connection.
  if (mode_ == Mode::Insert) {
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    db_.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(quoted(table_), names.join(','), marks.join(',')),
                values);
    rowid = sqlite3_last_insert_rowid(db_.handle());
  } else {
    // An update rewrites every selected column of the current row, located by its saved rowid, not
    // only the fields that were set.
    rowid = rowids_[index_];
    QStringList sets;
    for (const QString& n : names) sets << n + QStringLiteral("=?");
    values << rowid;
    db_.execute(QStringLiteral("update %1 set %2 where rowid=?").arg(quoted(table_), sets.join(',')), values);
  }
  // Read the row back as the file now holds it (booleans and numbers normalised).
  QStringList cols;
  QStringList quotedCols;
  for (const QString& c : columns_) quotedCols << quoted(c);
  auto fresh = db_.select(QStringLiteral("select %1 from %2 where rowid=?").arg(quotedCols.join(','), quoted(table_)),
                          {rowid}, &cols);
  // If the row cannot be read back, the buffer as written is kept instead, and an inserted row
  // becomes the current one.
  QVariantList row = fresh.empty() ? buffer_ : fresh.front();
  if (mode_ == Mode::Insert) {
    rows_.push_back(row);
    rowids_.push_back(rowid);
    index_ = static_cast<int>(rows_.size()) - 1;
  } else {
    rows_[index_] = row;
  }
  mode_ = Mode::Browse;
  buffer_.clear();
}

}  // namespace jx::localdb

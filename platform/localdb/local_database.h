// The client's two local files on SQLite, in place of the desktop database files the system
// first used: the settings row and the print staging tables. A LocalQuery works like the
// query component the windows expect: SQL text, Open, fields of the current row by name, and
// Edit/Append/Post of a row inside a transaction of its database.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct sqlite3;

namespace jx::localdb {

struct LocalTable {
  QString name;
  QStringList columns;    // all text unless listed in `booleans` or `integers`
  QStringList booleans;   // stored as 1/0, read as "True"/"False" text
  QStringList integers;
};

class LocalDatabase {
 public:
  LocalDatabase() = default;
  ~LocalDatabase();
  LocalDatabase(const LocalDatabase&) = delete;
  LocalDatabase& operator=(const LocalDatabase&) = delete;

  // Opens `path`, creating the file (readable by its owner only) and every missing table.
  // Throws std::runtime_error naming the file and the reason.
  void open(const QString& path, const std::vector<LocalTable>& tables);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const QString& path() const { return path_; }

  void beginTransaction();
  void commit();
  void rollback() noexcept;

  // One statement with positional (?) or named (:name) parameters; answers rows changed.
  int execute(const QString& sql, const QVariantList& params = {});
  std::vector<QVariantList> select(const QString& sql, const QVariantList& params, QStringList* columns);

  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  QString path_;
};

class LocalQuery {
 public:
  explicit LocalQuery(LocalDatabase& db) : db_(db) {}
  QString SQL;           // a select over one table
  QVariantList Params;

  void Open();           // throws std::runtime_error
  void Close();
  bool Active() const { return active_; }
  bool IsEmpty() const { return rows_.empty(); }
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool Eof() const { return index_ >= static_cast<int>(rows_.size()); }
  void First() { index_ = 0; }
  void Next() { ++index_; }

  // Current row, by column name (case-insensitive); "" for a null or a missing row.
  QString AsString(const QString& field) const;
  QVariant Value(const QString& field) const;

  // Edit of the current row, or of a new row when the query has none (as the settings row
  // is made); Append always adds a row. Post writes it.
  void Edit();
  void Append();
  void SetValue(const QString& field, const QVariant& value);
  void Post();

 private:
  LocalDatabase& db_;
  bool active_ = false;
  QString table_;
  QStringList columns_;
  std::vector<QVariantList> rows_;
  std::vector<qint64> rowids_;
  int index_ = 0;
  enum class Mode { Browse, Edit, Insert } mode_ = Mode::Browse;
  QVariantList buffer_;
};

}  // namespace jx::localdb

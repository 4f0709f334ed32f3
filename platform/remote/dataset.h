// A client dataset on one of the server's providers ("SQL" or "GOSQL"): SQL text with named
// parameters, opened into rows or executed; a dataset opened on a select over one table can
// be appended to or edited, posted and applied, answering the error count (0 = all written).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

#include <nlohmann/json.hpp>

namespace jx::remote {

class TSQLConnection;
class TClientDataSet;

// One column of the current row. Reads see the edit buffer while appending or editing.
class TField {
 public:
  TField(TClientDataSet* ds, int index) : ds_(ds), index_(index) {}
  QString FieldName() const;
  QVariant Value() const;      // null, QString, or QByteArray for binary values
  QString AsString() const;    // null reads as ""
  int AsInteger() const;       // "" or non-numbers read as 0
  double AsFloat() const;
  bool AsBoolean() const;      // "1", "True", "true"
  QByteArray AsBytes() const;
  bool IsNull() const;

  void SetValue(const QVariant& v);  // only while appending or editing
  void SetAsString(const QString& s) { SetValue(s); }
  void SetAsBytes(const QByteArray& b) { SetValue(b); }
  void Clear() { SetValue(QVariant()); }

 private:
  TClientDataSet* ds_;
  int index_;
};

class TParams {
 public:
  // Sets a value; a name may be written with or without its ':' (":@PageSize" or "@PageSize").
  TParams& set(const QString& name, const QVariant& value);
  TParams& operator()(const QString& name, const QVariant& value) { return set(name, value); }
  void Clear() { values_.clear(); }
  nlohmann::json toJson() const;
  bool isEmpty() const { return values_.isEmpty(); }

 private:
  QHash<QString, QVariant> values_;
};

class TClientDataSet {
 public:
  enum class State { Inactive, Browse, Insert, Edit };

  TClientDataSet(TSQLConnection& connection, QString providerName);

  QString ProviderName;  // "SQL" or "GOSQL"
  QString CommandText;
  TParams Params;

  // Throws RemoteError. Open() loads every row; Execute() answers the rows affected.
  void Open();
  void Close();
  int Execute();
  bool Active() const { return state_ != State::Inactive; }
  State state() const { return state_; }

  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  bool Eof() const { return rowIndex_ >= static_cast<int>(rows_.size()); }
  bool Bof() const { return rowIndex_ <= 0; }
  void First() { rowIndex_ = 0; }
  void Next() { if (!Eof()) ++rowIndex_; }
  int RecNo() const { return rowIndex_; }
  void SetRecNo(int i) { rowIndex_ = i; }

  int FieldCount() const { return static_cast<int>(columns_.size()); }
  const QStringList& FieldNames() const { return columns_; }
  TField Fields(int index);
  TField FieldByName(const QString& name);  // case-insensitive; throws RemoteError when absent
  bool HasField(const QString& name) const { return indexOf(name) >= 0; }

  void Append();  // a new row, every field null
  void Edit();    // edit the current row
  void Post();    // keep the edit in the dataset until ApplyUpdates
  void Cancel();
  // Sends the posted changes; answers the error count (0 = every change written). Nothing is
  // written when the count is not 0. Throws RemoteError on a transport or server error.
  int ApplyUpdates(int maxErrors = 0);
  bool hasPendingChanges() const { return !changes_.empty(); }

  // The JSON step of a batch that writes the pending changes (see TBatch).
  nlohmann::json applyRequest() const;
  void changesApplied(const nlohmann::json& reply);  // marks the changes written

  int indexOf(const QString& name) const;

 private:
  friend class TField;
  struct Change {
    bool insert;
    QString key;          // row identity for updates
    QHash<int, QVariant> values;
    QHash<int, QVariant> original;
    int row;              // row the change belongs to
  };

  const QVariant& cell(int index) const;  // valid until the rows or the edit buffer change
  void setCell(int index, const QVariant& v);

  TSQLConnection& connection_;
  State state_ = State::Inactive;
  QStringList columns_;
  std::vector<std::vector<QVariant>> rows_;
  QStringList keys_;                 // identity per row, when the server sent them
  int rowIndex_ = 0;
  std::vector<QVariant> buffer_;     // the row being appended or edited
  QHash<int, QVariant> touched_;     // fields set in the buffer
  std::vector<Change> changes_;      // posted, not yet applied
  QString openedText_;               // the select the rows came from (apply needs it)
  nlohmann::json openedParams_;
};

// Converts between the wire form (common/value.h JSON) and QVariant.
nlohmann::json variantToJson(const QVariant& v);
QVariant jsonToVariant(const nlohmann::json& j);

}  // namespace jx::remote

/*
 * Implements the dataset: Open posts an open request, parses the reply text into columns, rows and
 * row keys, and keeps the select and its parameters for later apply requests. Append and Edit fill
 * an edit buffer that TField reads and writes through cell and setCell. Post turns the buffer into
 * a pending Change indexed by row and merges repeat edits of one row. applyRequest serialises
 * those changes for ApplyUpdates or a batch, and changesApplied stores the keys the server returns
 * and clears them.
 */
#include "platform/remote/dataset.h"

#include <algorithm>

#include "common/value.h"
#include "platform/remote/connection.h"
#include "platform/remote/open_reader.h"

namespace jx::remote {

nlohmann::json variantToJson(const QVariant& v) {
  // An invalid or null variant becomes JSON null; everything other than bytes and booleans is sent
  // as its string form, so numbers travel as text.
  if (!v.isValid() || v.isNull()) return nullptr;
  if (v.typeId() == QMetaType::QByteArray) {
    QByteArray b = v.toByteArray();
    return toJson(Value::blob(std::string(b.constData(), b.size())));
  }
  // Booleans are sent as "1" and "0", the same texts AsBoolean reads back as true and false.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? "1" : "0";
  return v.toString().toStdString();
}

QVariant jsonToVariant(const nlohmann::json& j) {
  Value v = valueFromJson(j);
  switch (v.kind) {
    case Value::Kind::Null: return QVariant();
    case Value::Kind::Text: return QString::fromStdString(v.data);
    case Value::Kind::Blob: return QByteArray(v.data.data(), static_cast<qsizetype>(v.data.size()));
  }
  return QVariant();
}

// ---- TField

QString TField::FieldName() const { return ds_->columns_.value(index_); }
QVariant TField::Value() const { return ds_->cell(index_); }
QString TField::AsString() const {
  const QVariant& v = ds_->cell(index_);  // a list reads every cell: no copy of the variant
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.isNull() ? QString() : v.toString();
}
// Goes through the string, so a blob is read as its UTF-8 text; toInt yields 0 for empty or
// non-numeric text, e.g. " 42 " gives 42 and "4x" gives 0.
int TField::AsInteger() const { return AsString().trimmed().toInt(); }
double TField::AsFloat() const { return AsString().trimmed().toDouble(); }
bool TField::AsBoolean() const {
  QString s = AsString().trimmed();
  return s == "1" || s.compare("true", Qt::CaseInsensitive) == 0;
}
QByteArray TField::AsBytes() const {
  QVariant v = Value();
  return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
}
bool TField::IsNull() const { return Value().isNull(); }
void TField::SetValue(const QVariant& v) { ds_->setCell(index_, v); }

// ---- TParams

TParams& TParams::set(const QString& name, const QVariant& value) {
  // A leading colon is stripped, so ":@PageSize" and "@PageSize" land on one key; setting a name
  // twice keeps the last value.
  values_.insert(name.startsWith(':') ? name.mid(1) : name, value);
  return *this;
}

nlohmann::json TParams::toJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (auto it = values_.begin(); it != values_.end(); ++it) out[it.key().toStdString()] = variantToJson(it.value());
  return out;
}

// ---- TClientDataSet

TClientDataSet::TClientDataSet(TSQLConnection& connection, QString providerName)
    : ProviderName(std::move(providerName)), connection_(connection) {}

void TClientDataSet::Open() {
  // Close drops rows, keys and any unapplied changes first, so reopening discards pending edits.
  Close();
  nlohmann::json params = Params.toJson();
  std::string text = connection_.postText("/datasnap/provider/" + ProviderName.toStdString(),
                                          {{"op", "open"}, {"sql", CommandText.toStdString()}, {"params", params}});
  OpenedRows opened = readOpenReply(text);
  columns_ = std::move(opened.columns);
  rows_ = std::move(opened.rows);
  keys_ = std::move(opened.keys);
  // The select text and parameter JSON are captured as sent, so later changes to CommandText or
  // Params do not alter what an apply sends.
  openedText_ = CommandText;
  openedParams_ = params;
  state_ = State::Browse;
  rowIndex_ = 0;
}

void TClientDataSet::Close() {
  state_ = State::Inactive;
  columns_.clear();
  rows_.clear();
  keys_.clear();
  changes_.clear();
  buffer_.clear();
  touched_.clear();
  rowIndex_ = 0;
}

int TClientDataSet::Execute() {
  auto reply = connection_.post("/datasnap/provider/" + ProviderName.toStdString(),
                                {{"op", "execute"}, {"sql", CommandText.toStdString()}, {"params", Params.toJson()}});
  return reply.at("rowsAffected").get<int>();
}

int TClientDataSet::indexOf(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TField TClientDataSet::Fields(int index) {
  if (index < 0 || index >= columns_.size())
    throw RemoteError(0, "NoField", QStringLiteral("field index %1 out of range").arg(index));
  return TField(this, index);
}

TField TClientDataSet::FieldByName(const QString& name) {
  int i = indexOf(name);
  if (i < 0) throw RemoteError(0, "NoField", QStringLiteral("field \"%1\" not found in \"%2\"").arg(name, CommandText));
  return TField(this, i);
}

const QVariant& TClientDataSet::cell(int index) const {
  static const QVariant none;
  if (state_ == State::Insert || state_ == State::Edit) return buffer_.at(index);
  // Outside editing, a cursor past the end or an index beyond the row's width reads as a null
  // variant rather than throwing.
  if (Eof() || index < 0 || index >= static_cast<int>(rows_[rowIndex_].size())) return none;
  return rows_[rowIndex_][index];
}

void TClientDataSet::setCell(int index, const QVariant& v) {
  if (state_ != State::Insert && state_ != State::Edit)
    throw RemoteError(0, "NotEditing", QStringLiteral("field \"%1\" set outside Append/Edit").arg(columns_.value(index)));
  buffer_.at(index) = v;
  // touched_ records which indexes were set, so a change carries only the fields the caller
  // assigned.
  touched_.insert(index, v);
}

void TClientDataSet::Append() {
  if (state_ == State::Inactive) throw RemoteError(0, "NotOpen", "Append on a closed dataset");
  buffer_.assign(columns_.size(), QVariant());
  touched_.clear();
  state_ = State::Insert;
}

void TClientDataSet::Edit() {
  if (state_ == State::Inactive || Eof()) throw RemoteError(0, "NotOpen", "Edit without a current row");
  buffer_ = rows_[rowIndex_];
  touched_.clear();
  state_ = State::Edit;
}

void TClientDataSet::Post() {
  if (state_ == State::Insert) {
    // An insert has no key yet and records the index its row will get: with 5 rows loaded it is 5.
    changes_.push_back({true, QString(), touched_, {}, static_cast<int>(rows_.size())});
    rows_.push_back(buffer_);
    // The empty key keeps keys_ aligned with rows_ until changesApplied fills it from the server's
    // reply.
    keys_ << QString();
    rowIndex_ = static_cast<int>(rows_.size()) - 1;
  } else if (state_ == State::Edit) {
    // A row without a key, including one appended and not yet applied, cannot be edited.
    if (rowIndex_ >= keys_.size() || keys_[rowIndex_].isEmpty())
      throw RemoteError(0, "NotUpdatable", QStringLiteral("rows of \"%1\" cannot be edited: not a select over one table").arg(openedText_));
    Change c{false, keys_[rowIndex_], touched_, {}, rowIndex_};
    // original holds the pre-edit values of just the touched fields, sent with the update so the
    // server can check the stored row still matches.
    for (auto it = touched_.begin(); it != touched_.end(); ++it) c.original.insert(it.key(), rows_[rowIndex_][it.key()]);
    // A second edit of the same row merges, keeping the first original values.
    auto prior = std::find_if(changes_.begin(), changes_.end(), [&](const Change& x) { return x.row == rowIndex_; });
    if (prior != changes_.end()) {
      for (auto it = touched_.begin(); it != touched_.end(); ++it) {
        // For an update, a field touched for the first time in this edit records its value from
        // before this edit as original; fields already there keep their first original, and values
        // always take the newest.
        if (!prior->original.contains(it.key()) && !prior->insert) prior->original.insert(it.key(), rows_[rowIndex_][it.key()]);
        prior->values.insert(it.key(), it.value());
      }
    } else {
      changes_.push_back(std::move(c));
    }
    rows_[rowIndex_] = buffer_;
  }
  state_ = State::Browse;
  buffer_.clear();
  touched_.clear();
}

void TClientDataSet::Cancel() {
  if (state_ == State::Insert || state_ == State::Edit) state_ = State::Browse;
  buffer_.clear();
  touched_.clear();
}

nlohmann::json TClientDataSet::applyRequest() const {
  nlohmann::json changes = nlohmann::json::array();
  for (const auto& c : changes_) {
    nlohmann::json values = nlohmann::json::object(), original = nlohmann::json::object();
    for (auto it = c.values.begin(); it != c.values.end(); ++it)
      values[columns_[it.key()].toStdString()] = variantToJson(it.value());
    for (auto it = c.original.begin(); it != c.original.end(); ++it)
      original[columns_[it.key()].toStdString()] = variantToJson(it.value());
    nlohmann::json change{{"kind", c.insert ? "insert" : "update"}, {"values", values}};
    if (!c.insert) {
      change["key"] = c.key.toStdString();
      change["original"] = original;
    }
    changes.push_back(std::move(change));
  }
  return {{"op", "apply"}, {"sql", openedText_.toStdString()}, {"params", openedParams_}, {"changes", changes}};
}

void TClientDataSet::changesApplied(const nlohmann::json& reply) {
  // Keys are matched to changes by position across updates and inserts: with changes [update row
  // 2, insert row 5] and keys ["a","b"], row 2 gets "a" and row 5 gets "b".
  if (reply.contains("keys")) {
    size_t i = 0;
    for (const auto& c : changes_) {
      if (i < reply["keys"].size() && c.row < keys_.size())
        keys_[c.row] = QString::fromStdString(reply["keys"][i].get<std::string>());
      ++i;
    }
  }
  changes_.clear();
}

int TClientDataSet::ApplyUpdates(int) {
  if (state_ == State::Insert || state_ == State::Edit) Post();
  if (changes_.empty()) return 0;
  auto reply = connection_.post("/datasnap/provider/" + ProviderName.toStdString(), applyRequest());
  int errors = reply.at("errors").get<int>();
  // On errors the changes are kept, so the same set can be sent again.
  if (errors == 0) changesApplied(reply);
  return errors;
}

}  // namespace jx::remote

// Look-ups over the declarative table list: tables and columns by name regardless of case
// (SQL names are case-insensitive and PostgreSQL folds result labels to lower case), and the
// integer-ness of a column by its name alone, which is what the SQL rewriter needs.
#include "server/schema.h"

namespace jx::schema {

namespace {

// Names are ASCII identifiers; bytes outside A-Z (e.g. UTF-8 of a Chinese alias) stay as they are.
constexpr unsigned char foldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

size_t Catalog::NoCaseHash::operator()(std::string_view s) const {
  // FNV-1a over the folded bytes: equal under NoCaseEqual implies equal hash.
  size_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= foldAscii(c);
    h *= 1099511628211ull;
  }
  return h;
}

bool Catalog::NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
  return equalNoCase(a, b);
}

const Column* Table::findColumn(std::string_view name) const {
  for (const Column& c : columns) {
    if (equalNoCase(c.name, name)) return &c;
  }
  return nullptr;
}

Catalog::Catalog(std::vector<Table> tables) : tables_(std::move(tables)) {
  // First declaration wins on a clash; the tests hold the list free of clashes.
  for (size_t i = 0; i < tables_.size(); ++i) {
    const Table& t = tables_[i];
    tableIndex_.emplace(t.name, i);
    identities_.insert(t.identity);
    for (const Column& c : t.columns) columns_.emplace(c.name, c.name);
  }
}

const Catalog& Catalog::instance() {
  static const Catalog catalog(serverTables());  // thread-safe one-time construction
  return catalog;
}

const Table* Catalog::findTable(std::string_view name) const {
  auto it = tableIndex_.find(name);
  return it == tableIndex_.end() ? nullptr : &tables_[it->second];
}

bool Catalog::isIntegerColumn(std::string_view column) const {
  return identities_.find(column) != identities_.end();
}

std::string Catalog::canonicalName(std::string_view label) const {
  auto it = columns_.find(label);
  return it == columns_.end() ? std::string(label) : it->second;
}

}  // namespace jx::schema

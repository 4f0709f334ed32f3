// A value as it crosses the wire and the backends: SQL NULL, text, or binary (photos).
// Everything the client stores is text; numbers travel as their text.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace jx {

struct Value {
  enum class Kind { Null, Text, Blob };
  Kind kind = Kind::Null;
  std::string data;  // UTF-8 text or raw bytes

  static Value null() { return {}; }
  static Value text(std::string s) { return {Kind::Text, std::move(s)}; }
  static Value blob(std::string bytes) { return {Kind::Blob, std::move(bytes)}; }
  bool isNull() const { return kind == Kind::Null; }
  bool operator==(const Value&) const = default;
};

// JSON form: null, a string, or {"base64": "..."} for binary values.
nlohmann::json toJson(const Value& v);
Value valueFromJson(const nlohmann::json& j);  // throws std::invalid_argument on other shapes

std::string base64Encode(const std::string& bytes);
std::optional<std::string> base64Decode(const std::string& text);

}  // namespace jx

#include "common/value.h"

#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace jx {

std::string base64Encode(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // drop the terminating NUL
  return out;
}

std::optional<std::string> base64Decode(const std::string& text) {
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t len = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), " \r\n", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(len);
  return out;
}

nlohmann::json toJson(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Text: return v.data;
    case Value::Kind::Blob: return nlohmann::json{{"base64", base64Encode(v.data)}};
  }
  return nullptr;
}

Value valueFromJson(const nlohmann::json& j) {
  if (j.is_null()) return Value::null();
  if (j.is_string()) return Value::text(j.get<std::string>());
  if (j.is_number() || j.is_boolean()) return Value::text(j.dump());
  if (j.is_object() && j.contains("base64") && j["base64"].is_string()) {
    auto bytes = base64Decode(j["base64"].get<std::string>());
    if (!bytes) throw std::invalid_argument("value: malformed base64");
    return Value::blob(std::move(*bytes));
  }
  // The type only: the value itself may be large, and errors are logged.
  throw std::invalid_argument(std::string("value: expected null, a string or {\"base64\": ...}, got ") +
                              j.type_name());
}

}  // namespace jx

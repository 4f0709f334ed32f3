// A document's text read once, counting as it goes (contract in document_shape.h).
#include "server/document_shape.h"

#include <algorithm>

#include "common/method_args.h"

namespace jx::server {
namespace {

using json = nlohmann::json;
using posting::Fault;

// Builds the value as json::parse() does, stopping at the first list or object nested past
// kMaxDocumentDepth or holding more than kMaxDocumentItems items, and at malformed text.
class ShapedBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  // Passing false for allow_exceptions keeps a syntax error from throwing. parse_error records it,
  // and sax_parse returns false.
  explicit ShapedBuilder(json& out) : Base(out, false) {}

  // Each scalar counts as one item of the list or object holding it, before it is stored. A false
  // return from item() ends the whole parse with the fault already set.
  bool null() { return item() && Base::null(); }
  bool boolean(bool v) { return item() && Base::boolean(v); }
  bool number_integer(json::number_integer_t v) { return item() && Base::number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return item() && Base::number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return item() && Base::number_float(v, s); }
  bool string(json::string_t& v) { return item() && Base::string(v); }
  bool binary(json::binary_t& v) { return item() && Base::binary(v); }
  // An opening list or object first counts as an item of its parent, then pushes a fresh count of
  // its own. Keys are not counted, since key() is inherited, so an object's items are its values.
  bool start_object(std::size_t n) { return item() && enter() && Base::start_object(n); }
  bool end_object() {
    // The parse stops at the first false callback, so each end pops a count that a successful
    // start pushed.
    items_.pop_back();
    return Base::end_object();
  }
  bool start_array(std::size_t n) { return item() && enter() && Base::start_array(n); }
  bool end_array() {
    items_.pop_back();
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    // This is reached for text errors only. A refusal from item() or enter() ends the parse
    // without calling parse_error, so its TooMany or depth fault stands.
    fault = Fault::Malformed;
    why = e.what();
    return Base::parse_error(at, token, e);
  }

  Fault fault = Fault::None;
  std::string why;  // for the administrator's log

 private:
  bool item() {
    // The top-level value finds no open count and is never counted. With the limit at 10000, the
    // 10001st element of one list raises that list's count to 10001 and is refused.
    if (items_.empty() || ++items_.back() <= kMaxDocumentItems) return true;
    fault = Fault::TooMany;
    why = "a list or object holds more than " + std::to_string(kMaxDocumentItems) + " items";
    return false;
  }
  bool enter() {
    // items_.size() is the number of lists and objects currently open. With a depth of 4, a fifth
    // nested bracket is refused as Malformed, not TooMany.
    if (items_.size() < static_cast<std::size_t>(kMaxDocumentDepth)) {
      items_.push_back(0);
      return true;
    }
    fault = Fault::Malformed;
    why = "nested deeper than " + std::to_string(kMaxDocumentDepth) + " levels";
    return false;
  }

  std::vector<std::size_t> items_;  // items so far of each list or object open
};

posting::Refusal refusal(const std::string& field, Fault fault, const std::string& need, const std::string& why) {
  return posting::Refusal{.reason = posting::Reason::Invalid, .need = need, .detail = field + ": " + why, .field = field,
                          .fault = fault};
}

// A method's document argument: where it stands in the list sent, and what it must be.
struct DocumentArg {
  const char* method;
  std::size_t count;  // arguments the method takes
  std::size_t index;
  const char* field;
  json::value_t type;
  bool emptyOk;
};

template <class A>
DocumentArg documentOf(const char* field, json::value_t type, bool emptyOk) {
  const std::vector<std::string> names = methods::argNames<A>();
  const auto at = std::find(names.begin(), names.end(), field);
  // count is the number of argument names, so documentArgsRefusal skips any call that sends a
  // different number of arguments.
  return {A::kName, names.size(), static_cast<std::size_t>(at - names.begin()), field, type, emptyOk};
}

}  // namespace

std::optional<posting::Refusal> readDocument(const std::string& field, std::string_view text, json::value_t type,
                                             json* out) {
  // Oversized text is refused before any parsing, and the need carries the byte limit.
  if (text.size() > kMaxDocumentBytes) {
    return refusal(field, Fault::TooLong, std::to_string(kMaxDocumentBytes),
                   std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxDocumentBytes));
  }
  json scratch;
  json& value = out ? *out : scratch;
  // out is reset to null first, and set to null again on every refusal, so a refused read never
  // leaves a partial value behind.
  value = json();
  ShapedBuilder builder(value);
  if (!json::sax_parse(text, &builder) || builder.fault != Fault::None) {
    // A false return from sax_parse with no fault recorded still counts as Malformed.
    const Fault fault = builder.fault == Fault::None ? Fault::Malformed : builder.fault;
    value = json();
    return refusal(field, fault, fault == Fault::TooMany ? std::to_string(kMaxDocumentItems) : "", builder.why);
  }
  // For example, an array sent where an object is required is refused with "a JSON array, not
  // object". json(type) builds an empty value only to name the wanted type.
  if (value.type() != type) {
    const std::string got = value.type_name();
    value = json();
    return refusal(field, Fault::Malformed, "", std::string("a JSON ") + got + ", not " + json(type).type_name());
  }
  return std::nullopt;
}

std::optional<posting::Refusal> documentArgsRefusal(const std::string& method, const std::vector<std::string_view>& args) {
  // The table is built once, on the first call.
  static const DocumentArg kDocuments[] = {
      documentOf<methods::FuFeiJieSuan<std::string>>("DanJu", json::value_t::object, true),
      documentOf<methods::KuCunDanJu<std::string>>("DanJu", json::value_t::object, false),
      documentOf<methods::ShangPinTuiHuo<std::string>>("MingXi", json::value_t::array, false),
      documentOf<methods::JiFenLiPinDuiHuan<std::string>>("MingXi", json::value_t::array, false),
  };
  for (const DocumentArg& d : kDocuments) {
    if (method != d.method || args.size() != d.count) continue;
    const std::string_view text = args[d.index];
    // A document that is empty or whitespace only is skipped without parsing when emptyOk is set,
    // as it is for the checkout's DanJu.
    if (d.emptyOk && text.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    // Passing nullptr makes this a check only: the parsed value goes into readDocument's scratch
    // and is dropped.
    if (auto r = readDocument(d.field, text, d.type, nullptr)) return r;
  }
  return std::nullopt;
}

}  // namespace jx::server

// The refusal's JSON form: names for the two enums, one table each.
#include "common/posting_outcome.h"

#include <iterator>

namespace jx::posting {
namespace {

constexpr const char* kReasons[] = {"Invalid", "NotFound", "Shortfall", "Expired",
                                    "Changed", "AlreadyPosted", "NumberTaken", "OutOfRange"};
constexpr const char* kSubjects[] = {"",        "Member",  "Balance", "Points",   "Till", "CompanyAccount", "Stock",
                                     "Operator", "Company", "Product", "Supplier", "Debt", "Document"};

template <typename E, size_t N>
std::optional<E> byName(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

std::string text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const char* reasonName(Reason r) { return kReasons[static_cast<size_t>(r)]; }
const char* subjectName(Subject s) { return kSubjects[static_cast<size_t>(s)]; }

nlohmann::json Refusal::toJson() const {
  nlohmann::json j{{"reason", reasonName(reason)}, {"detail", detail}};
  if (subject != Subject::None) j["subject"] = subjectName(subject);
  if (!key.empty()) j["key"] = key;
  if (!name.empty()) j["name"] = name;
  if (!have.empty()) j["have"] = have;
  if (!need.empty()) j["need"] = need;
  if (!company.empty()) j["company"] = company;
  return j;
}

std::optional<Refusal> Refusal::fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto reason = byName<Reason>(kReasons, text(j, "reason"));
  if (!reason) return std::nullopt;
  Refusal r;
  r.reason = *reason;
  r.subject = byName<Subject>(kSubjects, text(j, "subject")).value_or(Subject::None);
  r.key = text(j, "key");
  r.name = text(j, "name");
  r.have = text(j, "have");
  r.need = text(j, "need");
  r.detail = text(j, "detail");
  r.company = text(j, "company");
  return r;
}

}  // namespace jx::posting

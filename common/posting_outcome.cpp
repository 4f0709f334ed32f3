// The refusal's JSON form (names for the enums, one table each), and the operator's words for
// a refused value, which the server's field names key.
#include "common/posting_outcome.h"

#include <iterator>

namespace jx::posting {
namespace {

// Indexed by the Reason enum's value, so this order must follow its declaration; reasonName and
// byName both rely on that.
constexpr const char* kReasons[] = {"Invalid", "NotFound", "Shortfall", "Expired",
                                    "Changed", "AlreadyPosted", "NumberTaken", "OutOfRange"};
// Index 0 is the empty name of Subject::None: toJson never writes it, and a missing subject reads
// back as "" and matches it.
constexpr const char* kSubjects[] = {"",        "Member",  "Balance", "Points",   "Till", "CompanyAccount", "Stock",
                                     "Operator", "Company", "Product", "Supplier", "Debt", "Document"};
// As with subjects, index 0 stands for Fault::None, and the order follows the Fault enum.
constexpr const char* kFaults[] = {"",          "NotANumber", "TooManyDecimals", "NotWhole", "Negative",
                                   "Zero",      "Mismatch",   "Exceeds",         "Empty",    "NotAChoice",
                                   "Malformed", "TooLong",    "TooMany",         "Same",     "NotTheirs",
                                   "Several"};

// What a value is, by the name the server gives it: how the windows call it, and whether it
// counts goods or points (their range has its own words), or is a text or a whole document
// (a document's length is told in bytes).
enum class Measure { Money, Quantity, Points, Text, Document };
// One label entry: the server's field name, the operator's word for it, and the Measure that picks
// the out-of-range wording and the length unit.
struct FieldLabel {
  const char* field;
  const char* label;
  Measure measure;
};
// A field not listed here is shown by its raw name, and for out-of-range its measure is inferred
// from the subject.
constexpr FieldLabel kLabels[] = {
    // Arguments of the server methods and fields of the documents they take.
    {"JinE", "金额", Measure::Money},
    {"ChongZhiJinE", "充值金额", Measure::Money},
    {"ZengSongJine", "赠送金额", Measure::Money},
    {"ChongZhiHeJi", "充值合计", Measure::Money},
    {"HeJiJinE", "合计金额", Measure::Money},
    {"ZhiFuJinE", "退款金额", Measure::Money},
    {"XiaoFeiJinE", "消费金额", Measure::Money},
    {"ShiFuJinE", "实付金额", Measure::Money},
    {"QianKuanJinE", "欠款金额", Measure::Money},
    {"ChengBenJinE", "成本金额", Measure::Money},
    {"DanJia", "单价", Measure::Money},
    {"HeJi", "合计", Measure::Money},
    {"price", "单价", Measure::Money},
    {"amount", "合计", Measure::Money},
    {"rate", "优惠率", Measure::Money},
    {"discount", "优惠金额", Measure::Money},
    {"fees", "相关费用", Measure::Money},
    {"tax", "税收", Measure::Money},
    {"total", "合计金额", Measure::Money},
    {"payable", "实际应付", Measure::Money},
    {"afterDiscount", "优惠后金额", Measure::Money},
    {"paid", "实付金额", Measure::Money},
    {"ShuLiang", "数量", Measure::Quantity},
    {"quantity", "数量", Measure::Quantity},
    {"JiFen", "积分", Measure::Points},
    {"GongSi", "公司编号", Measure::Text},
    {"CaoZuoYuanID", "操作员编号", Measure::Text},
    {"ShiJian", "时间", Measure::Text},
    {"DanHao", "单号", Measure::Text},
    {"BianHao", "单号", Measure::Text},
    {"HuiYuanID", "会员编号", Measure::Text},
    {"FangShi", "支付方式", Measure::Text},
    {"LeiBie", "类别", Measure::Text},
    {"LeiXing", "类型", Measure::Text},
    {"MingCheng", "名称", Measure::Text},
    {"JieBanID", "接班员工", Measure::Text},
    {"DiaohuID", "调出账户", Measure::Text},
    {"DiaoRuID", "调入账户", Measure::Text},
    {"CangKu", "仓库", Measure::Text},
    {"DanJu", "单据", Measure::Document},
    {"MingXi", "明细", Measure::Document},
    {"sale", "销售单", Measure::Document},
    {"lines", "明细", Measure::Document},
    {"debts", "欠款明细", Measure::Document},
    {"id", "欠款编号", Measure::Text},
    {"code", "商品编号", Measure::Text},
    {"name", "商品名称", Measure::Text},
    {"note", "说明", Measure::Text},
    {"remark", "说明", Measure::Text},
    {"memberId", "会员编号", Measure::Text},
    {"memberName", "会员名称", Measure::Text},
    {"staffId", "提成员工", Measure::Text},
    {"supplier", "供应商", Measure::Text},
    {"payment", "付款方式", Measure::Text},
    {"summary", "摘要", Measure::Text},
    {"date", "日期", Measure::Text},
    {"requested", "申请数量", Measure::Quantity},
    // Stored columns a posting reads and moves.
    {"KH_DangQianYuCun", "会员余额", Measure::Money},
    {"KH_XiaoFeiZongE", "消费总额", Measure::Money},
    {"KH_DangQianJiFen", "会员积分", Measure::Points},
    {"KH_ZongJiFen", "累计积分", Measure::Points},
    {"CZY_JinE", "操作员现金", Measure::Money},
    {"GS_XianJin", "公司现金", Measure::Money},
    {"GS_WeiXin", "微信账户", Measure::Money},
    {"GS_ZhiFuBao", "支付宝账户", Measure::Money},
    {"GS_YinLian", "银联账户", Measure::Money},
    {"KC_ShuLiang", "库存数量", Measure::Quantity},
    {"BD_HeJiShuLiAng", "合计数量", Measure::Quantity},
    {"BD_HeJiJinE", "合计金额", Measure::Money},
    {"BD_ShiShouJinE", "实收金额", Measure::Money},
    {"QK_QianKuanJinE", "欠款金额", Measure::Money},
};

const FieldLabel* labelOf(const std::string& field) {
  for (const FieldLabel& l : kLabels)
    if (field == l.field) return &l;
  return nullptr;
}

// Maps a name to the enum value at its index, so an enum's numbering must mirror its table; an
// empty name matches index 0 of the subject and fault tables.
template <typename E, size_t N>
std::optional<E> byName(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  return std::nullopt;
}

// A missing key and a non-string value both read as empty, so a malformed field falls back to its
// default instead of throwing.
std::string text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const char* reasonName(Reason r) { return kReasons[static_cast<size_t>(r)]; }
const char* subjectName(Subject s) { return kSubjects[static_cast<size_t>(s)]; }
const char* faultName(Fault f) { return kFaults[static_cast<size_t>(f)]; }

// reason and detail are always written; every other member only when set, and fromJson reads the
// absent ones back as empty or None.
nlohmann::json Refusal::toJson() const {
  nlohmann::json j{{"reason", reasonName(reason)}, {"detail", detail}};
  if (subject != Subject::None) j["subject"] = subjectName(subject);
  if (!key.empty()) j["key"] = key;
  if (!name.empty()) j["name"] = name;
  if (!have.empty()) j["have"] = have;
  if (!need.empty()) j["need"] = need;
  if (!company.empty()) j["company"] = company;
  if (!field.empty()) j["field"] = field;
  if (fault != Fault::None) j["fault"] = faultName(fault);
  return j;
}

std::optional<Refusal> Refusal::fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  // A refusal without a recognised reason is rejected whole, while unknown subjects and faults
  // become None.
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
  r.field = text(j, "field");
  r.fault = byName<Fault>(kFaults, text(j, "fault")).value_or(Fault::None);
  return r;
}

// Builds the operator's sentence for a refused value from a label, an owner prefix and wording
// chosen by reason and fault. Only OutOfRange, and Invalid with a field, give text; every other
// refusal answers empty.
std::string valueRefusalText(const Refusal& r) {
  const FieldLabel* known = labelOf(r.field);
  const std::string label = known ? known->label : r.field;
  // Whose value it is: a product by its name, another row by its key; an argument is the caller's own.
  const std::string& key = r.name.empty() ? r.key : r.name;
  // No owner is named for an argument (Subject None), a whole document, or an empty key. Stock
  // shows its product in 《》 and any other subject its name or key: subject Member with key 1001
  // makes whose "1001的".
  const std::string who = r.subject == Subject::None || r.subject == Subject::Document || key.empty() ? std::string()
                          : r.subject == Subject::Stock                                          ? "《" + key + "》"
                                                                                                 : key;
  const std::string whose = who.empty() ? who : who + "的";
  if (r.reason == Reason::OutOfRange) {
    // Without a table entry the measure comes from the subject: stock counts a quantity, points
    // count points, anything else is money.
    Measure m = known ? known->measure : Measure::Money;
    if (!known && r.subject == Subject::Stock) m = Measure::Quantity;
    if (!known && r.subject == Subject::Points) m = Measure::Points;
    const std::string words = m == Measure::Quantity ? "数量超出范围" : m == Measure::Points ? "积分超出范围" : "金额超出范围";
    // Without a field only the owner is named: a Stock refusal for product X reads 数量超出范围（《X》）.
    if (r.field.empty()) return who.empty() ? words : words + "（" + who + "）";
    return words + "（" + whose + label + (r.have.empty() ? "" : "：" + r.have) + "）";
  }
  if (r.reason != Reason::Invalid || r.field.empty()) return {};
  const std::string value = whose + label + "“" + r.have + "”";
  // With have empty, Malformed and TooLong name just the owner and label instead of an empty
  // quotation.
  const std::string given = r.have.empty() ? whose + label : value;  // a whole document is not quoted
  switch (r.fault) {
    case Fault::None: return {};
    // NotANumber with nothing given is worded as an empty value rather than a non-number.
    case Fault::NotANumber: return r.have.empty() ? whose + label + "不能为空" : value + "不是数字";
    case Fault::TooManyDecimals: return value + "超过四位小数";
    case Fault::NotWhole: return value + "不是整数";
    case Fault::Negative: return value + "不能为负数";
    case Fault::Zero: return whose + label + "不能为0";
    case Fault::Mismatch: return value + "应为" + r.need;
    case Fault::Exceeds:
      // The settlement's own words: more repaid than the debts listed come to.
      if (r.subject == Subject::Debt) return "还款金额大于所选欠款合计，请重新输入";
      return value + "大于" + r.need;
    case Fault::Empty: return whose + label + "不能为空";
    case Fault::NotAChoice: return value + "不正确";
    case Fault::Malformed: return given + "格式不正确";
    case Fault::TooLong:
      // need is the limit; a Document field counts bytes and any other field characters: MingXi
      // with need 65536 reads 明细超过65536字节.
      return given + "超过" + r.need + (known && known->measure == Measure::Document ? "字节" : "个字符");
    case Fault::TooMany: return whose + label + "超过" + r.need + "行";
    case Fault::Same: {
      // need names the other field here, so it is looked up as a label too, falling back to the
      // raw name.
      const FieldLabel* other = labelOf(r.need);
      return value + "与" + (other ? other->label : r.need) + "相同";
    }
    case Fault::NotTheirs:
      // A debt listed for a settlement that another member owes, or a member of another company.
      if (r.subject == Subject::Debt && r.field == "KH_GongSiID") return "欠款" + key + "不是本公司会员的欠款";
      if (r.subject == Subject::Debt) return "欠款" + key + "不是会员" + r.need + "的欠款";
      return value + "不属于" + r.need;
    case Fault::Several:
      // A DanJu field means the payment named more than one document to settle; any other field
      // means several entries where one is allowed.
      if (r.field == "DanJu") return "一次付款只能结算一张单据";
      return whose + label + "只能有一项";
  }
  return {};
}

}  // namespace jx::posting

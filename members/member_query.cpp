// The advanced query's page and condition; see member_query.h.
#include "members/member_query.h"

#include "kit/client_context.h"
#include "kit/trees/tree_editor.h"
#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members/public/member_trees.h"
#include "staff/public/staff_chooser.h"

namespace jx::members {
namespace {

// Selector items and the days they stand for.
const std::pair<const char*, int> kBirthdays[] = {
    {"今天生日会员", 0}, {"未来3天生日会员", 2}, {"未来7天生日会员", 6}, {"未来15天生日会员", 14}, {"未来30天生日会员", 29}};
// Spans count today itself, so "3 days" is today plus 2; -1 here means already expired, which
// advancedInputs tells apart from no choice by using -2 for none.
const std::pair<const char*, int> kExpiries[] = {{"已过期", -1}, {"未来3天", 2}, {"未来7天", 6}, {"未来30天", 29}};
// These are whole days back from today, not inclusive spans.
const std::pair<const char*, int> kContacts[] = {
    {"一个月未联系", 30}, {"三个月未联系", 90}, {"六个月未联系", 180}, {"一年未联系", 365}};

// Captions keep the array's order, so a selector's index maps straight back into the same array in
// days().
template <size_t N>
QStringList captions(const std::pair<const char*, int> (&items)[N]) {
  QStringList out;
  for (const auto& [text, days] : items) out << QString::fromUtf8(text);
  return out;
}

// The days of the chosen item, or `none`.
template <size_t N>
int days(const std::pair<const char*, int> (&items)[N], int choice, int none) {
  // An out-of-range index, such as -1 when nothing is selected, yields `none`, which each caller
  // picks to mean "any".
  return choice >= 0 && choice < static_cast<int>(N) ? items[choice].second : none;
}

// A picker of the own company's tree; true with ShuJuID/LinShi set when a node was chosen.
std::function<bool(QWidget*)> treePick(jx::kit::ClientContext& ctx, jx::kit::TreeSource source, const char* empty,
                                       const char* title) {
  // `ctx` is captured by reference and the two texts as pointers to literals; the chosen node is
  // not returned by the picker but read back from the shared context fields.
  return [&ctx, source, empty, title](QWidget* parent) {
    auto* picker = new jx::kit::TreePicker(source, ctx, QString::fromUtf8(empty), parent);
    picker->setWindowTitle(QString::fromUtf8(title));
    picker->goneWarning = QStringLiteral("当前内容不存在或已删除");
    picker->loadFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
    jx::kit::execPicker(picker);
    return !ctx.fields().ShuJuID.isEmpty();
  };
}

// Dates stored as "yyyy-MM-dd" text sort like dates, so plain string comparison orders them.
const QString kDay = QStringLiteral("yyyy-MM-dd");
// Matches substr(KH_ChuShengRiQi,6,5), which cuts "MM-dd" out of a "yyyy-MM-dd" birth date.
const QString kMonthDay = QStringLiteral("MM-dd");

// The amounts are stored as text: compared as numbers, a blank matching no amount.
QString atLeast(const QString& column, const QString& param) {
  // TRIM comes first, so a value of spaces only also becomes NULL; the cast of NULL then makes the
  // comparison not true. Example: stored "120" against a typed "50" compares 120 >= 50 as numbers,
  // not as text.
  return QStringLiteral("CAST(NULLIF(TRIM(") + column + QStringLiteral("),'') AS NUMERIC)>=:") + param;
}

}  // namespace

jx::kit::Condition advancedCondition(const AdvancedQuery& q, const QDate& today) {
  jx::kit::Condition c;
  // Blank values add no test; each column has its own parameter name, so the bindings never
  // collide.
  const auto equal = [&c](const QString& value, const char* column, const char* param) {
    if (value.trimmed().isEmpty()) return;
    c.andAlso(QLatin1String(column) + QStringLiteral("=:") + QLatin1String(param), {{QLatin1String(param), value.trimmed()}});
  };
  equal(q.regionId, "KH_QuYuID", "qy");
  equal(q.levelId, "KH_LeiBieID", "lb");
  equal(q.staffId, "KH_GuanLiYuanID", "gl");
  equal(q.referrerId, "KH_TuiJianRenID", "tj");
  equal(q.status, "KH_ZhuangTai", "zt");
  // Example: from "12-30" with 6 days gives to "01-05"; since to < from, the test becomes md >=
  // '12-30' or md <= '01-05'. The length check drops blank or malformed birth dates.
  if (q.birthdayWithin >= 0) {
    // Month and day only, so the year of birth does not matter; a span past 31 December wraps.
    const QString from = today.toString(kMonthDay), to = today.addDays(q.birthdayWithin).toString(kMonthDay);
    const QString md = QStringLiteral("substr(KH_ChuShengRiQi,6,5)");
    const QString op = to >= from ? QStringLiteral(" and ") : QStringLiteral(" or ");
    c.andAlso(QStringLiteral("length(KH_ChuShengRiQi)=10 and (") + md + QStringLiteral(">=:sr1") + op + md +
                  QStringLiteral("<=:sr2)"),
              {{QStringLiteral("sr1"), from}, {QStringLiteral("sr2"), to}});
  }
  // A blank expiry sorts before any date, so it is excluded explicitly.
  if (q.expired)
    c.andAlso(QStringLiteral("KH_YouXiaoQiXian<>'' and KH_YouXiaoQiXian<:yx"), {{QStringLiteral("yx"), today.toString(kDay)}});
  // Both ends are inclusive: 0 would mean expiring today only.
  if (q.expiresWithin >= 0)
    c.andAlso(QStringLiteral("KH_YouXiaoQiXian>=:yx1 and KH_YouXiaoQiXian<=:yx2"),
              {{QStringLiteral("yx1"), today.toString(kDay)}, {QStringLiteral("yx2"), today.addDays(q.expiresWithin).toString(kDay)}});
  // The cut-off is today minus N days; a contact on that day itself does not match.
  if (q.notContactedFor > 0)
    c.andAlso(QStringLiteral("KH_ZuiJinLianXiRiQi<:lx"), {{QStringLiteral("lx"), today.addDays(-q.notContactedFor).toString(kDay)}});
  // The trimmed text is bound as typed; the form's Digits fields keep it numeric.
  if (!q.minTotal.trimmed().isEmpty()) c.andAlso(atLeast(QStringLiteral("KH_XiaoFeiZongE"), QStringLiteral("xf")), {{QStringLiteral("xf"), q.minTotal.trimmed()}});
  if (!q.minPoints.trimmed().isEmpty()) c.andAlso(atLeast(QStringLiteral("KH_DangQianJiFen"), QStringLiteral("jf")), {{QStringLiteral("jf"), q.minPoints.trimmed()}});
  if (!q.minBalance.trimmed().isEmpty()) c.andAlso(atLeast(QStringLiteral("KH_DangQianYuCun"), QStringLiteral("yc")), {{QStringLiteral("yc"), q.minBalance.trimmed()}});
  return c;
}

// Builds the form from the field list below; the caller's `query` only ever sees an AdvancedQuery,
// never the raw inputs.
jx::kit::QueryForm advancedForm(jx::kit::ClientContext& ctx,
                                std::function<std::optional<jx::kit::ListQuery>(const AdvancedQuery&)> query) {
  using Kind = jx::kit::QueryField::Kind;
  jx::kit::QueryForm f;
  f.caption = QStringLiteral("高级查询 ");
  f.pickText = QStringLiteral("...");
  f.columns = 2;  // with the quick and date queries on the same page, it stays within a 768-pixel screen
  // Each key here is read back by advancedInputs, so renaming one means changing both places.
  f.fields = {
      {"region", QStringLiteral("会员区域"), Kind::Pick, {}, false,
       treePick(ctx, regionTree(), "区域为空，请添加区域信息", "会员区域")},
      {"level", QStringLiteral("会员等级"), Kind::Pick, {}, false,
       treePick(ctx, levelTree(), "等级为空，请添加等级信息", "会员等级")},
      {"staff", QStringLiteral("业务主管"), Kind::Pick, {}, false,
       [&ctx](QWidget* parent) { return !jx::staff::chooseStaff(ctx, parent, QStringLiteral("业务主管理选择")).isEmpty(); }},
      {"referrer", QStringLiteral("推荐会员"), Kind::Pick, {}, false,
       [&ctx](QWidget* parent) { return chooseMember(ctx, parent, QStringLiteral("选择推荐会员")); }},
      {"status", QStringLiteral("会员状态"), Kind::Choice,
       {QStringLiteral("正常"), QStringLiteral("锁定"), QStringLiteral("挂失"), QStringLiteral("过期")}},
      {"birthday", QStringLiteral("生日会员"), Kind::Choice, captions(kBirthdays)},
      {"expiry", QStringLiteral("过期时间"), Kind::Choice, captions(kExpiries)},
      {"contact", QStringLiteral("最近联系"), Kind::Choice, captions(kContacts)},
      {"minTotal", QStringLiteral("累计消费>="), Kind::Digits},
      {"minPoints", QStringLiteral("会员积分>="), Kind::Digits},
      {"minBalance", QStringLiteral("会员余额>="), Kind::Digits},
  };
  // `query` is moved into the lambda, so the form owns it for as long as it lives.
  f.query = [query = std::move(query)](const jx::kit::QueryInputs& in) { return query(advancedInputs(in)); };
  return f;
}

// Turns selector indexes back into day counts through the same arrays that gave the captions.
AdvancedQuery advancedInputs(const jx::kit::QueryInputs& in) {
  AdvancedQuery q;
  q.regionId = in.id("region");
  q.levelId = in.id("level");
  q.staffId = in.id("staff");
  q.referrerId = in.id("referrer");
  q.status = in.text("status");
  q.birthdayWithin = days(kBirthdays, in.choice("birthday"), -1);
  // Example: "未来7天" is index 2, giving 6, so expiresWithin is 6; "已过期" gives -1 and sets only
  // `expired`; no choice gives -2 and leaves both at their "any" defaults.
  const int expiry = days(kExpiries, in.choice("expiry"), -2);
  if (expiry == -1) q.expired = true;
  else if (expiry >= 0) q.expiresWithin = expiry;
  // No choice gives 0, which advancedCondition treats as "any".
  q.notContactedFor = days(kContacts, in.choice("contact"), 0);
  q.minTotal = in.text("minTotal");
  q.minPoints = in.text("minPoints");
  q.minBalance = in.text("minBalance");
  return q;
}

}  // namespace jx::members

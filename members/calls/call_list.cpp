// The call list's description and its kinds tree; see call_list.h.
#include "members/calls/call_list.h"

#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"

namespace jx::members {
namespace {

// kDone is the 处理 column's text that earns a tick. It is compared after trimming, so padded values
// still match.
const QString kDone = QStringLiteral("完成处理");
const QString kWindow = QStringLiteral("通话记录管理");
const QString kTable = QStringLiteral("DXPT_KehuLaiDianXiangXi_SJB");

// Gives an empty string rather than a mark for false, so an unticked cell stays blank.
QString tick(bool on) { return on ? QStringLiteral("√") : QString(); }

// The kinds tree: a leaf's column, value (empty: a day relative to today) and status words.
struct KindLeaf {
  QString group, caption, column, value, status;
  // -1 keeps the leaf's fixed value. 0 or more picks the date that many days before today, so 今日电话
  // has 0 and 昨日电话 has 1.
  int daysAgo = -1;
};

// Built once, on first use. The order matters twice: callListSetup groups adjacent leaves under
// one heading, and kindQuery takes a numeric tree id as an index into this vector.
const std::vector<KindLeaf>& kindLeaves() {
  static const std::vector<KindLeaf> k{
      {"电话类型", "拨出电话", "LD_DianHuaLeiXing", "拨出", "当前共有 {n} 条拨出电话记录"},
      {"电话类型", "拨入电话", "LD_DianHuaLeiXing", "拨入", "当前共有 {n} 条拨入电话记录"},
      {"电话类型", "未接电话", "LD_DianHuaLeiXing", "未接", "当前共有 {n} 条未接电话记录"},
      {"近日电话", "昨日电话", "LD_RiQi", {}, "昨日共有 {n} 条电话记录", 1},
      {"近日电话", "今日电话", "LD_RiQi", {}, "今日共有 {n} 条电话记录", 0},
      {"重要等级", "普通事务", "LD_ZhongYaoDengJi", "普通事务", "当前共有 {n} 条普通事务电话记录"},
      {"重要等级", "重要事务", "LD_ZhongYaoDengJi", "重要事务", "当前共有 {n} 条重要事务电话记录"},
      {"重要等级", "紧急事务", "LD_ZhongYaoDengJi", "紧急事务", "当前共有 {n} 条紧急事务电话记录"},
      {"重要等级", "私人事务", "LD_ZhongYaoDengJi", "私人事务", "当前共有 {n} 条私人事务电话记录"},
  };
  return k;
}

// A leaf of the kinds tree lists its calls; a group shows the current query's first page again,
// without counting anew.
std::optional<jx::kit::ListQuery> kindQuery(jx::kit::ClientContext& ctx, jx::kit::PagedList& list, const QString& id) {
  bool leaf = false;
  // A numeric id is a leaf's index; any other id is taken as a group heading.
  const int i = id.toInt(&leaf);
  if (!leaf) {
    list.goTo(jx::kit::PageMove::First);
    return std::nullopt;
  }
  const KindLeaf& k = kindLeaves()[i];
  // For a dated leaf the value is computed at each click from the UI clock. For example, 昨日电话
  // gives yesterday's date as yyyy-MM-dd, which is compared with LD_RiQi. Other leaves use their
  // fixed value, such as 拨出.
  const QString value = k.daysAgo >= 0 ? ctx.ui().now().date().addDays(-k.daysAgo).toString("yyyy-MM-dd") : k.value;
  // Only the 私人事务 leaf gets the tail without a space before {k}; every other leaf's status reads
  // 每页 {k} 条.
  const QString tail = k.caption == QStringLiteral("私人事务") ? QStringLiteral("，合计：{m} 页，每页{k} 条。 ")
                                                              : QStringLiteral("，合计：{m} 页，每页 {k} 条。 ");
  // The leaf's column becomes an equality condition with its value bound as :v, and the leaf's
  // status words plus the page tail form the status line.
  jx::kit::ListQuery q{{k.column + QStringLiteral("=:v"), {{QStringLiteral("v"), value}}},
                       jx::kit::statusFrom(QStringLiteral("系统提示：") + k.status + tail)};
  q.failText = QStringLiteral("查询失败，请确定数据连接或更新数据连接");
  return q;
}

}  // namespace

// Assembles the window's three parts: the list description, the query panel, and the kinds tree
// page attached to that panel.
jx::kit::ListWindowSetup callListSetup(jx::kit::ClientContext& ctx, const QColor* colours,
                                       std::function<jx::kit::PagedList*()> list) {
  using jx::kit::ListColumn;
  jx::kit::ListWindowSetup s;
  // LD_LuYinDiZhi is listed twice: once at width 0 carrying the raw path, and once as 录音, which
  // shows √ whenever the path is non-blank.
  s.list = {
      .windowName = kWindow,
      .countTable = kTable,
      .key = QStringLiteral("LD_ID"),
      .selectStr = QStringLiteral("*"),
      // The recording's path is for the player only: neither exported nor printed.
      .columns = {{"LD_LuYinDiZhi", QStringLiteral("录音地址"), 0, jx::kit::ColumnFormat::Text, true, false, false},
                  {"LD_DianHuaLeiXing", QStringLiteral("类型"), 50},
                  {"LD_LaiDianHaoMa", QStringLiteral("通话号码"), 110},
                  {"LD_ShiJian", QStringLiteral("通话时间"), 140},
                  {"LD_ZhongYaoDengJi", QStringLiteral("重要等级"), 70},
                  {"LD_YeWuShiXiang", QStringLiteral("业务事项"), 100},
                  {"LD_ZhaiYao", QStringLiteral("摘要"), 120, jx::kit::ColumnFormat::Text, false, true},
                  {"LD_ChuLiShuoMing", QStringLiteral("处理说明"), 100},
                  {"LD_ChuLiFangShi", QStringLiteral("处理"), 40, jx::kit::ColumnFormat::Text, false, false, true,
                   [](const QString& v) { return tick(v.trimmed() == kDone); }},
                  {"LD_LuYinDiZhi", QStringLiteral("录音"), 40, jx::kit::ColumnFormat::Text, false, false, true,
                   [](const QString& v) { return tick(!v.trimmed().isEmpty()); }},
                  {"LD_RiQi", QStringLiteral("登记日期"), 90}},
      .pageSizeUnbounded = true,
      .scope = [&ctx] {
        // Evaluated whenever the scope is asked for, so it reads the context's company id at that
        // moment. ctx is captured by reference, hence the header's lifetime rule.
        return jx::kit::Condition{QStringLiteral("LD_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID}}};
      },
      .startStatus = QStringLiteral("系统提示：共有 {n} 条通话记录信息，合计：{m} 页，每页 {k} 条。 "),
      // The page buttons are not the window's to catch.
      .pageFailText = jx::kit::kGeneralFailureText,
      .printTitle = QStringLiteral("通话记录详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择通话记录信息"),
      .printTemplate = QStringLiteral("通话记录详细"),
      .printLastFirst = true,
      .rowColour = [colours](const jx::kit::PagedList& l, int row) {
        // Trimmed so that padded type text still matches. colours must hold at least three
        // entries, read by index at each call.
        const QString type = l.cell(row, QStringLiteral("LD_DianHuaLeiXing")).trimmed();
        if (type == QStringLiteral("拨出")) return colours[0];
        if (type == QStringLiteral("拨入")) return colours[1];
        if (type == QStringLiteral("未接")) return colours[2];
        // Any other call type gets an invalid QColor.
        return QColor();
      },
  };
  s.query = jx::kit::QueryPanelSetup{
      .tabCaption = QStringLiteral("记录查询"),
      .dateColumn = QStringLiteral("LD_RiQi"),
      .maxRangeDays = 30,
      .fuzzy = {{QStringLiteral("通话号码"), {QStringLiteral("LD_LaiDianHaoMa")}}},
      .textHint = QStringLiteral("请输入通话号码查询"),
      .textToolTip = QStringLiteral("提示：双击可清除输入信息"),
      .doubleClickClears = true,
      .emptyListsAll = true,  // the number is wrapped in "%": nothing typed finds every call
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 条通话记录信息，合计：{m} 页，每页 {k} 条。 "),
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条通话记录信息，合计：{m} 页，每页 {k} 条。 "),
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 条通话记录信息，合计：{m} 页，每页 {k} 条。 "),
      .textFirst = true,
      .textCaption = QStringLiteral("快速查询 "),
      .dateCaption = QStringLiteral("查询方式"),
  };
  jx::kit::TreePage kinds{QStringLiteral("记录类型")};
  for (const KindLeaf& k : kindLeaves()) {
    // A new heading starts only when the group differs from the previous leaf's, so the three 电话类型
    // leaves land under one heading. A group whose leaves were not adjacent would appear twice.
    if (kinds.fixed.empty() || kinds.fixed.back().first != k.group) kinds.fixed.push_back({k.group, {}});
    kinds.fixed.back().second << k.caption;
  }
  // list is called only when a node is clicked, because the window's list does not exist while
  // this setup is being built.
  kinds.query = [&ctx, list](const QString& id, const QString&) { return kindQuery(ctx, *list(), id); };
  s.query->trees = {kinds};
  return s;
}


}  // namespace jx::members

// The transfer list's description and its reads of a request's lines; see transfer_list.h.
#include "stock/transfers/transfer_list.h"

#include <memory>

#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/postings/line_grid.h"
#include "kit/lists/lookup_text.h"
#include "kit/lists/query_panel.h"
#include "platform/remote/dataset.h"

namespace jx::stock {

namespace {

const QString kWindow = QStringLiteral("产品调拨清单");
using Names = QHash<QString, QString>;

// Company names for the two company columns, read once per load: there are few companies and
// a join of the company table twice would need aliases the page composer does not take.
// A failure leaves no names: the list's own load that follows meets the same server and tells it.
void loadNames(jx::kit::ClientContext& ctx, Names& names) {
  names.clear();
  jx::remote::TClientDataSet ds(ctx.connection(), "GOSQL");
  ds.CommandText = "select GS_GongSiID,GS_MingCheng from XTWH_GongSiJiBenXinXi_SJB";
  try {
    ds.Open();
  } catch (const std::exception& e) {
    jx::kit::logFailure(QStringLiteral("产品调拨清单"), e);
    return;
  }
  for (ds.First(); !ds.Eof(); ds.Next())
    names.insert(ds.FieldByName("GS_GongSiID").AsString().trimmed(), ds.FieldByName("GS_MingCheng").AsString().trimmed());
}

}  // namespace

jx::kit::ListWindowSetup transferListSetup(jx::kit::ClientContext& ctx) {
  auto names = std::make_shared<Names>();  // shared by the start query and the two name columns
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  l.countTable = QStringLiteral("XSYW_ChanPinDiaoBo_SJB");
  l.key = QStringLiteral("DB_ID");
  // 发生时间 in a colour of its own.
  l.highestColoured = 11;
  l.colourOverrides = {{11, QColor(0xFFFFF0)}};
  l.selectStr = QStringLiteral(
      "DB_ID,DB_DanHao,DB_LeiXing,DB_DiaoChu,DB_DiaoRu,DB_CaoZuoYuanID,DB_ShuLiang,DB_JinE,DB_ZhuangTai,DB_ShuoMing,DB_ShiJian");
  jx::kit::ListColumn from{"ChuMing", QStringLiteral("调出店铺"), 100};
  from.derive = [names](const auto& field) { return names->value(field("DB_DiaoChu").trimmed()); };
  jx::kit::ListColumn to{"RuMing", QStringLiteral("调入店铺"), 100};
  to.derive = [names](const auto& field) { return names->value(field("DB_DiaoRu").trimmed()); };
  l.columns = {{"DB_DanHao", QStringLiteral("单号"), 118},
               {"DB_LeiXing", QStringLiteral("类型"), 78},
               from,
               to,
               {"DB_ShuLiang", QStringLiteral("调拨总数"), 68, jx::kit::ColumnFormat::Number},
               {"DB_JinE", QStringLiteral("合计金额"), 78, jx::kit::ColumnFormat::Money},
               {"DB_ZhuangTai", QStringLiteral("调拨状态"), 68},
               {"DB_CaoZuoYuanID", QStringLiteral("操作人员"), 68},
               {"DB_ShuoMing", QStringLiteral("说明"), 120, jx::kit::ColumnFormat::Text, false, true},
               {"DB_ShiJian", QStringLiteral("发生时间"), 118}};
  l.scope = [&ctx] { return jx::kit::Condition{QStringLiteral("DB_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID.trimmed()}}}; };
  l.startStatus = QStringLiteral("系统提示：共有 {n} 产品调拨信息，合计：{m} 页，每页{k} 条。 ");
  l.startQuery = [&ctx, names, status = l.startStatus] {
    loadNames(ctx, *names);
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(status)};
    q.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
    q.reconnectOnFailure = true;
    return q;
  };
  l.printTitle = QStringLiteral("调拨清单详细");
  // The transfer export: its own right, the rows alone from the sheet's first row, and a
  // closing note instead of the offer to open the file.
  l.exportPermission = QStringLiteral("调拨导出");
  l.exportTitleRow = false;
  l.exportDoneText = QStringLiteral("数据导出完成");
  // The panel: the number in "快速查询", the type chosen, the dates in "时间查询".
  jx::kit::QueryPanelSetup q;
  q.dateColumn = QStringLiteral("DB_RiQi");
  q.maxRangeDays = 30;
  q.calendar = false;
  q.textFirst = true;
  q.dateCaption = QStringLiteral("时间查询");
  q.fromLabel = QStringLiteral("时间");
  q.toLabel = QStringLiteral("至");
  q.quick = jx::kit::QuickSearch{QStringLiteral("快速查询"), QStringLiteral("请输入单号"), {}, [](const QString& typed) {
                                   jx::kit::QueryOutcome o;
                                   if (typed.trimmed().isEmpty()) {
                                     o.error = QStringLiteral("请输入调拨单号");
                                     return o;
                                   }
                                   o.query = {jx::kit::containsText({QStringLiteral("DB_DanHao")}, typed.trimmed()),
                                              jx::kit::statusFrom(QStringLiteral(
                                                  "系统提示：系统共查询到 {n} 条调拨信息，合计：{m} 页，每页{k} 条。 "))};
                                   o.query.failText = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
                                   return o;
                                 }};
  // The type is one of the two words a request stores, chosen, not typed.
  q.choiceLabel = QStringLiteral("类型");
  q.choiceColumn = QStringLiteral("DB_LeiXing");
  q.choiceItems = {QStringLiteral("本店调出"), QStringLiteral("其它店调入")};
  q.choiceStatus = QStringLiteral("系统提示：当前类别系统共查询到 {n} 条调拨信息，合计：{m} 页，每页{k} 条。 ");
  q.choiceFailText = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
  q.dateFailText = QStringLiteral("查询失败");
  q.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条调拨信息，合计：{m} 页，每页 {k} 条。 ");
  s.query = q;
  s.enterMovesOn = true;
  return s;
}


std::optional<std::map<int, QString>> loadRequestLines(jx::kit::ClientContext& ctx, const QString& number,
                                                       jx::kit::LineGrid& grid, QWidget* parent) {
  grid.clearWithoutAsking();
  jx::remote::TClientDataSet ds(ctx.connection(), "SQL");
  ds.CommandText = "select DB_BianHaoID,DB_ShuLiang,DB_DanJia,DB_HeJi,DB_ShuoMing from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao=:n";
  ds.Params.set("n", number);
  if (!jx::kit::openOrReport(ctx, ds, parent, QStringLiteral("查询失败，请确定数据连接或与管理员联系"))) return std::nullopt;
  std::map<int, QString> requested;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    jx::kit::GridProduct p;
    p.code = ds.FieldByName("DB_BianHaoID").AsString().trimmed();
    p.quantity = ds.FieldByName("DB_ShuLiang").AsString().trimmed();
    p.price = ds.FieldByName("DB_DanJia").AsString().trimmed();
    p.remark = ds.FieldByName("DB_ShuoMing").AsString().trimmed();
    // A line the grid cannot take stays unposted, and the server refuses the request as not whole.
    if (const int line = grid.appendLine(p)) requested[line] = p.quantity;
  }
  grid.JiSuanHeJi();
  if (const int last = requested.empty() ? 0 : requested.rbegin()->first) {
    grid.setCurrentCell(last - 1, jx::kit::kQuantity);
    grid.setFocus();
  }
  return requested;
}

std::vector<QStringList> printedLines(const jx::kit::LineGridModel& model) {
  std::vector<QStringList> out;
  for (int line : model.document().lines) {
    QStringList cells;
    for (int c = jx::kit::kCode; c <= jx::kit::kRemark; ++c) cells << model.cell(line, c).trimmed();
    out.push_back(cells);
  }
  return out;
}

}  // namespace jx::stock

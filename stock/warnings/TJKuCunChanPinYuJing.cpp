// The warning list's description, its filters, the analysis call and the delete.
#include "stock/warnings/TJKuCunChanPinYuJing.h"

#include "platform/remote/batch.h"
#include "platform/remote/server_methods.h"
#include "platform/ui/services.h"
#include "kit/analysis_chart.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "stock/public/category_trees.h"
#include "stock/public/product_search.h"
#include "kit/texts.h"

namespace {

const QString kWindow = QStringLiteral("库存产品预警");
using jx::kit::kHello;
// Every warning has its product (the analysis writes rows for existing products only), so the
// page and the counts share one join.
const QString kJoin = QStringLiteral(
    "XSYW_KuCunChanPinYuJing_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on "
    "XSYW_KuCunChanPinYuJing_SJB.YJ_BianHaoID=XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao");

jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  l.countTable = l.fromStr = kJoin;
  l.key = QStringLiteral("YJ_ID");
  l.pageSizeUnbounded = true;
  // 说明 and 预警时间 in colours of their own.
  l.highestColoured = 12;
  l.colourOverrides = {{11, QColor(0xF5F5F5)}, {12, QColor(0xFFC0CB)}};
  l.selectStr = QStringLiteral(
      "YJ_ID,CP_LeiBieID,CP_LeiXing,YJ_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,YJ_ShuLiang,CP_XiaXian,YJ_ShuoMing,YJ_ShiJian");
  using jx::kit::ColumnFormat::Number;
  l.columns = {{"CP_LeiBieID", QStringLiteral("类别"), 88},   {"CP_LeiXing", QStringLiteral("类型"), 68},
               {"YJ_BianHaoID", QStringLiteral("编号"), 98},  {"CP_MingCheng", QStringLiteral("名称"), 128},
               {"CP_GuiGe", QStringLiteral("规格"), 68},      {"CP_DanWei", QStringLiteral("单位"), 58},
               {"CP_JinHuoJia", QStringLiteral("单价"), 68, Number},  {"YJ_ShuLiang", QStringLiteral("库存数量"), 68, Number},
               {"CP_XiaXian", QStringLiteral("预警数量"), 88, Number}, {"YJ_ShuoMing", QStringLiteral("说明"), 158, jx::kit::ColumnFormat::Text, false, true},
               {"YJ_ShiJian", QStringLiteral("预警时间"), 118}};
  l.scope = [&ctx] { return jx::kit::Condition{QStringLiteral("YJ_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID.trimmed()}}}; };
  l.startStatus = QStringLiteral("系统提示：当前共有 {n} 库存产品预警信息，合计：{m} 页，每页{k} 条。 ");
  l.startQuery = [status = l.startStatus] {
    jx::kit::ListQuery q{{}, jx::kit::statusFrom(status)};
    q.countTable = QStringLiteral("XSYW_KuCunChanPinYuJing_SJB");
    q.failText = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
    q.reconnectOnFailure = true;
    return q;
  };
  l.printTitle = QStringLiteral("产品预警详细表");
  l.printQuestion = QStringLiteral("是否打印当前选择产品预警信息");
  l.printTemplate = QStringLiteral("产品预警详细");
  return s;
}

}  // namespace

// The filters narrow the list by category (every company's), type or text.
TJKuCunChanPinYuJing::TJKuCunChanPinYuJing(jx::kit::ClientContext& ctx, QWidget* parent)
    : ProductFilteredList(ctx, description(ctx), jx::stock::productCategoryTree(false),
                          {QStringLiteral("请输入产品信息"),
                           QStringLiteral("系统提示：系统共查询到 {n} 条产品预警信息息，合计：{m} 页，每页 {k} 条。 "),
                           QStringLiteral("系统提示：当前共有 {n} 条产品预警信息，合计：{m} 页，每页{k} 条。 "),
                           [](const QString&) {
                             return QStringLiteral("系统提示：当前类别共查询到 {n} 条产品预警信息，合计：{m} 页，每页 {k} 条。 ");
                           },
                           true,
                           false},
                          parent) {
  setObjectName("TJKuCunChanPinYuJing");
  auto& l = *list();

  // Commands
  // Every command stays enabled: export and print take the ticked rows, selected or not; the
  // delete asks its right, then does nothing without a selected row.
  auto exportRows = jx::kit::exportAction(l, this, QStringLiteral("导出产品预警"));
  exportRows.needsRow = false;
  auto printRows = jx::kit::printAction(l, this, QStringLiteral("打印产品预警"));
  printRows.needsRow = false;
  // 更新 and the delete are popup items only: the bar holds 产品预警分析, 导出, 打印 and 退出.
  setActions({jx::kit::popupOnly(jx::kit::refreshAction(l, QStringLiteral("更新"))),
              {QStringLiteral("产品预警分析"), {}, {}, false, [this] { SpeedButton2Click(); }},
              {{}, QStringLiteral("删除产品预警"), QStringLiteral("删除"), false, [this] { deleteWarning(); }},
              exportRows, printRows, jx::kit::exitAction(this, QStringLiteral("退出"))});
  Panel3 = new jx::kit::BusyPanel(&l);  // over the list, in the window
}

void TJKuCunChanPinYuJing::SpeedButton2Click() {
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定产品预警分析\n注意：分析时自动清空原预警产品"))) return;
  const auto& f = context().fields();
  bool ok = false;
  setEnabled(false);
  Panel3->showBusy();
  try {
    jx::remote::TServerMethods1Client methods(context().connection());
    ok = methods.SW_YuJingFenXi(f.YingPan, f.GongSiID.trimmed(), f.CaoZuoYuanID.trimmed(), f.CaoZuoYuan.trimmed(), QString());
  } catch (const std::exception&) {
    ok = false;  // the busy state must end whatever the call did
  }
  Panel3->hide();
  setEnabled(true);
  if (!ok) {
    jx::ui::warning(this, kHello, QStringLiteral("产品预警分析失败"));
    return;
  }
  list()->GengXin();
  jx::ui::information(this, kHello, QStringLiteral("产品预警分析成功"));
}

void TJKuCunChanPinYuJing::deleteWarning() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定产品《") + selected("CP_MingCheng") + QStringLiteral("》预警信息"))) return;
  // The own company's warning only: another company's warnings are not this list's to delete.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  batch.execute("Delete from XSYW_KuCunChanPinYuJing_SJB where YJ_BianHaoID=:b and YJ_GongSiID=:g",
                jx::remote::TParams().set("b", selected("YJ_BianHaoID")).set("g", context().fields().GongSiID.trimmed()));
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除产品预警"), QStringLiteral("删除成功"), QStringLiteral("删除产品预警")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("产品预警删除失败"), false)) return;
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("产品预警删除成功,"));
}

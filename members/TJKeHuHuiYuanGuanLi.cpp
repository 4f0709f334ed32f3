// The member list: its description for the kit's list window, the tree filters and the row
// actions.
#include "members/TJKeHuHuiYuanGuanLi.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "common/money.h"
#include "members/public/member_details.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "shell/kit/data_call.h"
#include "shell/kit/tree_view.h"

namespace {

const QString kWindow = QStringLiteral("客户会员管理");
const QString kHello = QStringLiteral("您好");
const QString kNumber = QStringLiteral("KH_BianHao");
const QString kPageSize = QStringLiteral("合计：{m} 页，每页 {k} 位。 ");

// `onStart` runs at every full load (the start and 更新), before the count.
jx::lists::PagedListSetup listSetup(jx::kit::ClientContext& ctx, std::shared_ptr<std::function<void()>> onStart) {
  using jx::lists::ColumnFormat;
  const QString startStatus = QStringLiteral("系统提示：共有 {n} 位客户会员信息，") + kPageSize;
  return {
      .windowName = kWindow,
      .countTable = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"),
      // Left joins: a member whose level or company row is gone is still listed and counted.
      .fromStr = QStringLiteral(
          "KHZL_KeHuZiLiaoXiangXi_SJB left join KHZL_KeHuLeiBieXiangXi_SJB"
          " on KHZL_KeHuZiLiaoXiangXi_SJB.KH_LeiBieID=KHZL_KeHuLeiBieXiangXi_SJB.ID"
          " left join XTWH_GongSiJiBenXinXi_SJB on KHZL_KeHuZiLiaoXiangXi_SJB.KH_GongSiID=XTWH_GongSiJiBenXinXi_SJB.GS_GongSiID"),
      .key = QStringLiteral("KH_ID"),
      .columns = {{QStringLiteral("KH_LaiYuan"), QStringLiteral("来源"), 50},
                  {kNumber, QStringLiteral("编号"), 90},
                  {QStringLiteral("KH_MingCheng"), QStringLiteral("姓名"), 80},
                  {QStringLiteral("KH_XingBie"), QStringLiteral("性别"), 50},
                  {QStringLiteral("KH_DianHua"), QStringLiteral("电话"), 100},
                  {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 100},
                  {QStringLiteral("KH_ChuShengRiQi"), QStringLiteral("生日"), 90},
                  {QStringLiteral("KH_DangQianYuCun"), QStringLiteral("预存金额"), 80},
                  {QStringLiteral("KH_DangQianJiFen"), QStringLiteral("会员积分"), 70},
                  {QStringLiteral("KH_XiaoFeiZongE"), QStringLiteral("消费总额"), 80, ColumnFormat::Money},
                  {QStringLiteral("KH_ZuiJinLianXiShiJian"), QStringLiteral("最近联系时间"), 140},
                  {QStringLiteral("LB_MingCheng"), QStringLiteral("会员等级"), 80},
                  {QStringLiteral("GS_MingCheng"), QStringLiteral("所属店铺"), 158, ColumnFormat::Text, false, true},
                  {QStringLiteral("KH_RiQi"), QStringLiteral("办卡日期"), 90}},
      .highestColoured = 15,
      .scope = [&ctx] {
        return jx::lists::Condition{QStringLiteral("KH_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID.trimmed()}}};
      },
      .startQuery = [onStart, startStatus] {
        if (*onStart) (*onStart)();
        return jx::lists::ListQuery{{}, jx::lists::statusFrom(startStatus)};
      },
      .printTitle = QStringLiteral("客户会员详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择客户会员信息"),
      .printTemplate = QStringLiteral("客户会员详细表"),
  };
}

jx::kit::QueryPanelSetup queryPanel() {
  return {
      .tabCaption = QStringLiteral("会员查询"),
      .dateColumn = QStringLiteral("KH_RiQi"),
      .maxRangeDays = 30,
      .fuzzy = {{QStringLiteral("按会员卡号、姓名、手机查询"), {kNumber, QStringLiteral("KH_MingCheng"), QStringLiteral("KH_ShouJi")}}},
      .refusedCharacters = QStringLiteral("=,+-?/"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 位客户会员信息，") + kPageSize,
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 位客户会员信息，") + kPageSize,
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位客户会员信息，") + kPageSize,
  };
}

}  // namespace

namespace jx::members {

QString deleteRefusal(const QString& balance) {
  const QString b = balance.trimmed();
  if (b.isEmpty()) return {};
  const auto money = jx::Money::parse(b.toStdString());
  if (money && *money == jx::Money{}) return {};
  return QStringLiteral("当前会员还有预存金额，不能删除，请先办理提现");
}

void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id, const QString& balance) {
  jx::remote::TParams n;
  n.set(QStringLiteral("n"), number.trimmed());
  for (const char* rows : {"GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID", "GG_GongGongTuPian_SJB where TP_LeiBieID",
                           "KHZL_KehuLianXiRenXiangXi_SJB where LXR_KeHuID", "KHZL_KeHuJiFenJiLu_SJB where JF_KeHuID",
                           "KHZL_KeHuYeWuDuiZhangXiangXi_SJB where DZ_KeHuID",
                           "KHZL_KeHuCaiWuDuiZhangXiangXi_SJB where DZ_KeHuID"})
    batch.execute(QStringLiteral("Delete from ") + QLatin1String(rows) + QStringLiteral("=:n"), n);
  jx::remote::TParams m;
  m.set(QStringLiteral("i"), id.trimmed());
  m.set(QStringLiteral("y"), balance);
  // Exactly this row, still with the balance that was checked: a recharge posted meanwhile
  // fails the whole delete instead of letting the money vanish.
  batch.execute(QStringLiteral("Delete from KHZL_KeHuZiLiaoXiangXi_SJB where KH_ID=:i and KH_DangQianYuCun=:y"), m, 1);
}

}  // namespace jx::members

TJKeHuHuiYuanGuanLi::TJKeHuHuiYuanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : TJKeHuHuiYuanGuanLi(ctx, std::make_shared<std::function<void()>>(), parent) {}

TJKeHuHuiYuanGuanLi::TJKeHuHuiYuanGuanLi(jx::kit::ClientContext& ctx, std::shared_ptr<std::function<void()>> onStart,
                                         QWidget* parent)
    : ListWindow(ctx, [&ctx, onStart] {
        jx::kit::ListWindowSetup s;
        s.list = listSetup(ctx, onStart);
        s.query = queryPanel();
        return s;
      }(), parent),
      onStart_(std::move(onStart)) {
  setObjectName(QStringLiteral("TJKeHuHuiYuanGuanLi"));
  // Widgets: the two trees as further pages of the query panel.
  TreeView1 = new jx::kit::IdTreeView(query());
  TreeView2 = new jx::kit::IdTreeView(query());
  query()->PageControl1->addTab(TreeView1, QStringLiteral("会员等级"));
  query()->PageControl1->addTab(TreeView2, QStringLiteral("会员区域"));

  // Commands
  auto& l = *list();
  auto own = [this](const char* text, const char* item, bool row, void (TJKeHuHuiYuanGuanLi::*run)(), bool dbl = false) {
    return jx::kit::ListAction{QString::fromUtf8(text), QString::fromUtf8(item), QString::fromUtf8(text), row,
                               [this, run] { (this->*run)(); }, dbl};
  };
  setActions({
      jx::kit::refreshAction(l),
      own("添加", "公司会员添加", false, &TJKeHuHuiYuanGuanLi::TianJiaClick),
      own("修改", "公司会员修改", true, &TJKeHuHuiYuanGuanLi::XiuGaiClick),
      own("删除", "公司会员删除", true, &TJKeHuHuiYuanGuanLi::ShanChuClick),
      own("详细", "公司会员详细", true, &TJKeHuHuiYuanGuanLi::XiangXiClick, true),
      jx::kit::exportAction(l, this, QStringLiteral("会员信息导出")),
      jx::kit::printAction(l, this, QStringLiteral("打印选择信息")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });

  // Connections
  connect(TreeView1, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* node) { levelChosen(jx::kit::IdTreeView::nodeId(node)); });
  connect(TreeView2, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* node) { regionChosen(jx::kit::IdTreeView::nodeId(node)); });
  *onStart_ = [this] { loadTrees(); };
}

void TJKeHuHuiYuanGuanLi::loadTrees() {
  TreeView1->JiaZaiShu(context(), {QStringLiteral("KHZL_KeHuLeiBieXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
                                   QStringLiteral("LB_MingCheng"), QStringLiteral("LB_GongSiID")});
  TreeView2->JiaZaiShu(context(), {QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
                                   QStringLiteral("QY_MingCheng"), QStringLiteral("QY_GongSiID")});
  TreeView1->expandAll();
  TreeView2->expandAll();
}

void TJKeHuHuiYuanGuanLi::levelChosen(const QString& id) { byNode(QStringLiteral("KH_LeiBieID"), id, QStringLiteral("等级")); }
void TJKeHuHuiYuanGuanLi::regionChosen(const QString& id) { byNode(QStringLiteral("KH_QuYuID"), id, QStringLiteral("区域")); }

void TJKeHuHuiYuanGuanLi::byNode(const QString& column, const QString& id, const QString& what) {
  // The node is taken by its id (its name may be another company's too); its own members only.
  context().goData();
  list()->run({{column + QStringLiteral("=:t"), {{QStringLiteral("t"), id}}},
               jx::lists::statusFrom(QStringLiteral("系统提示：当前") + what + QStringLiteral("共查询到 {n} 位客户会员信息，") + kPageSize)});
}

void TJKeHuHuiYuanGuanLi::TianJiaClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("1"), QString());
  list()->GengXin();
}

void TJKeHuHuiYuanGuanLi::XiuGaiClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("2"), selected(kNumber));
  list()->GengXin();
}

void TJKeHuHuiYuanGuanLi::XiangXiClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("0"), selected(kNumber));
}

void TJKeHuHuiYuanGuanLi::ShanChuClick() {
  const QString number = selected(kNumber);
  const QString name = selected(QStringLiteral("KH_MingCheng"));
  const int row = list()->selectedRow();
  if (row < 0) return;
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除卡号：《") + number + QStringLiteral("》《") + name +
                            QStringLiteral("》会员信息") + "\r" + QStringLiteral("注意：系统将会自动删除当前会员全部信息")))
    return;
  // The balance as it stands now, not as the list showed it.
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral("select KH_ID,KH_DangQianYuCun from KHZL_KeHuZiLiaoXiangXi_SJB where KH_ID=:i");
  ds.Params.set(QStringLiteral("i"), list()->cell(row, 1).trimmed());
  if (!jx::kit::openOrReport(context(), ds, this, QStringLiteral("公司客户会员删除失败"))) return;
  if (ds.IsEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前会员不存在或已删除"));
    return;
  }
  const QString balance = ds.FieldByName(QStringLiteral("KH_DangQianYuCun")).AsString();
  const QString refusal = jx::members::deleteRefusal(balance);
  if (!refusal.isEmpty()) {
    jx::ui::warning(this, kHello, refusal);
    return;
  }
  jx::remote::TBatch batch(context().connection(), QStringLiteral("GOSQL"));
  jx::members::addDeleteSteps(batch, number, ds.FieldByName(QStringLiteral("KH_ID")).AsString(), balance);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除客户会员信息"), QStringLiteral("删除成功"),
                              QStringLiteral("删除客户会员信息")};
  // Nothing of the delete is written on failure; the row stays in the list.
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("公司客户会员删除失败"), true)) return;
  delete list()->listView()->takeTopLevelItem(row);
  jx::ui::information(this, kHello, QStringLiteral("公司客户会员删除成功,"));
}

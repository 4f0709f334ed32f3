// The member list: its description for the kit's list window, the tree filters and the row
// actions.
#include "members/TJKeHuHuiYuanGuanLi.h"

#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "common/money.h"
#include "members/AdvancedQueryPanel.h"
#include "members/TJKeHuLianXiRenXiangXi.h"
#include "members/public/member_details.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/data_call.h"
#include "kit/dial_request.h"
#include "kit/tree_view.h"

namespace {

const QString kWindow = QStringLiteral("客户会员管理");
const QString kHello = QStringLiteral("您好");
const QString kNumber = QStringLiteral("KH_BianHao");
const QString kPageSize = QStringLiteral("合计：{m} 页，每页 {k} 位。 ");

// `onStart` runs at every full load (the start and 更新), before the count.
jx::kit::PagedListSetup listSetup(jx::kit::ClientContext& ctx, std::shared_ptr<std::function<void()>> onStart) {
  using jx::kit::ColumnFormat;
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
        return jx::kit::Condition{QStringLiteral("KH_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID.trimmed()}}};
      },
      .startQuery = [onStart, startStatus] {
        if (*onStart) (*onStart)();
        return jx::kit::ListQuery{{}, jx::kit::statusFrom(startStatus)};
      },
      .printTitle = QStringLiteral("客户会员详细表"),
      .printQuestion = QStringLiteral("是否打印当前选择客户会员信息"),
      .printTemplate = QStringLiteral("客户会员详细表"),
  };
}

// Below the list: the selected member's contact persons.
jx::kit::RelatedRows contactsPane() {
  return {QStringLiteral("会员联系人"),
          QStringLiteral("select LXR_ID,LXR_GuanXi,LXR_XingMing,LXR_XingBie,LXR_DianHua,LXR_ShouJi,LXR_QQ,LXR_ChuShengRiQi,"
                         "LXR_DiZhi,LXR_RiQi from KHZL_KehuLianXiRenXiangXi_SJB where LXR_KeHuID=:n"),
          kNumber,
          {{QStringLiteral("LXR_ID"), QStringLiteral("ID"), 0},
           {QStringLiteral("LXR_GuanXi"), QStringLiteral("关系"), 60},
           {QStringLiteral("LXR_XingMing"), QStringLiteral("姓名"), 80},
           {QStringLiteral("LXR_XingBie"), QStringLiteral("姓别"), 50},
           {QStringLiteral("LXR_DianHua"), QStringLiteral("电话"), 100},
           {QStringLiteral("LXR_ShouJi"), QStringLiteral("手机"), 100},
           {QStringLiteral("LXR_QQ"), QStringLiteral("QQ"), 80},
           {QStringLiteral("LXR_ChuShengRiQi"), QStringLiteral("生日"), 90},
           {QStringLiteral("LXR_DiZhi"), QStringLiteral("地址"), 158, jx::kit::ColumnFormat::Text, false, true},
           {QStringLiteral("LXR_RiQi"), QStringLiteral("创建日期"), 90}},
          QStringLiteral("系统提示：系统自动显示当前会员的联系人。"),
          QStringLiteral("LXR_ID"),
          {QStringLiteral("LXR_XingMing"), QStringLiteral("LXR_ShouJi")},
          QStringLiteral("请输入联系人姓名、手机查询"),
          QStringLiteral("系统提示：共查询到 {n} 条联系人。")};
}

// The column of the contacts pane showing `source` (after "序号").
int contactColumn(const QString& source) {
  static const jx::kit::RelatedRows pane = contactsPane();
  for (size_t c = 0; c < pane.columns.size(); ++c)
    if (pane.columns[c].source == source) return static_cast<int>(c) + 1;
  return -1;
}

jx::kit::QueryPanelSetup queryPanel() {
  return {
      .tabCaption = QStringLiteral("会员查询"),
      .dateColumn = QStringLiteral("KH_RiQi"),
      .maxRangeDays = 30,
      .fuzzy = {{QStringLiteral("按会员卡号、姓名、手机查询"), {kNumber, QStringLiteral("KH_MingCheng"), QStringLiteral("KH_ShouJi")}}},
      .textHint = QStringLiteral("请输入会员卡号、姓名、手机查询"),
      .refusedCharacters = QStringLiteral("=,+-?/"),
      .dayStatus = QStringLiteral("系统提示：{day}日共登记 {n} 位客户会员信息，") + kPageSize,
      .rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 位客户会员信息，") + kPageSize,
      .fuzzyStatus = QStringLiteral("系统提示：系统共查询到 {n} 位客户会员信息，") + kPageSize,
      // One page "会员查询": the quick query, the advanced query (the window's own group), the
      // card dates; the two trees are pages of their own.
      .calendar = false,
      .textFirst = true,
      .textCaption = QStringLiteral("快速查询 "),
      .dateCaption = QStringLiteral("日期查询"),
      .fromLabel = QStringLiteral("办卡日期"),
      .toLabel = QStringLiteral("至"),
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
        s.related = {contactsPane()};
        return s;
      }(), parent),
      onStart_(std::move(onStart)) {
  setObjectName(QStringLiteral("TJKeHuHuiYuanGuanLi"));
  // Widgets: the two trees as further pages of the query panel.
  TreeView1 = new jx::kit::IdTreeView(query());
  TreeView2 = new jx::kit::IdTreeView(query());
  auto* advanced = new QGroupBox(QStringLiteral("高级查询 "));
  GaoJi = new jx::members::AdvancedQueryPanel(ctx, advanced);
  (new QVBoxLayout(advanced))->addWidget(GaoJi);
  query()->addGroup(advanced);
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
      own("联系", "", true, &TJKeHuHuiYuanGuanLi::LianXiClick),
      own("短信", "发送会员短信", true, &TJKeHuHuiYuanGuanLi::DuanXinClick),
      jx::kit::exportAction(l, this, QStringLiteral("会员信息导出")),
      jx::kit::printAction(l, this, QStringLiteral("打印选择信息")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });

  // Dialling: the 联系 button's menu, and the same two items in the row menu, each asking (联系).
  LianXi = new QMenu(this);
  const std::pair<const char*, bool> dials[] = {{"拨打会员电话", false}, {"拨打会员手机", true}};
  for (const auto& [text, mobile] : dials) {
    connect(LianXi->addAction(QString::fromUtf8(text)), &QAction::triggered, this, [this, m = mobile] { dialMember(m); });
    QAction* item = actions()->popup()->addAction(QString::fromUtf8(text));
    connect(item, &QAction::triggered, this, [this, m = mobile] { dialMember(m); });
    l.addRowAction(item);
  }

  // The contacts pane's commands sit in the corner of its tab; its search box above its rows.
  auto* contactBar = new QWidget(related());
  auto* bar = new QHBoxLayout(contactBar);
  bar->setContentsMargins(0, 0, 0, 0);
  const std::pair<const char*, void (TJKeHuHuiYuanGuanLi::*)()> contactCommands[] = {
      {"添加", &TJKeHuHuiYuanGuanLi::contactAdd},   {"修改", &TJKeHuHuiYuanGuanLi::contactEdit},
      {"删除", &TJKeHuHuiYuanGuanLi::contactDelete}, {"详细", &TJKeHuHuiYuanGuanLi::contactView},
      {"联系", &TJKeHuHuiYuanGuanLi::contactDialMenu}, {"短信", &TJKeHuHuiYuanGuanLi::contactSms},
      {"更新", &TJKeHuHuiYuanGuanLi::reloadContacts}};
  for (const auto& [text, run] : contactCommands) {
    auto* b = new QToolButton(contactBar);
    b->setText(QString::fromUtf8(text));
    b->setObjectName(QStringLiteral("LianXiRen") + QString::fromUtf8(text));
    connect(b, &QToolButton::clicked, this, run);
    bar->addWidget(b);
    contactButtons_.push_back(b);
  }
  related()->setCornerWidget(contactBar, Qt::TopRightCorner);
  QTreeWidget* contacts = related()->pane(0);
  contacts->setColumnHidden(contactColumn(QStringLiteral("LXR_ID")), true);
  connect(contacts, &QTreeWidget::itemDoubleClicked, this, &TJKeHuHuiYuanGuanLi::contactView);
  LianXiRen = new QMenu(this);
  const std::pair<const char*, bool> contactDials[] = {{"拨打联系人电话", false}, {"拨打联系人手机", true}};
  for (const auto& [text, mobile] : contactDials)
    connect(LianXiRen->addAction(QString::fromUtf8(text)), &QAction::triggered, this, [this, m = mobile] { dialContact(m); });
  // 添加 and 更新 need a member, the others a contact; a search empties the rows and so the choice.
  connect(contacts, &QTreeWidget::itemSelectionChanged, this, &TJKeHuHuiYuanGuanLi::enableContactCommands);
  connect(&l, &jx::kit::PagedList::rowSelected, this, &TJKeHuHuiYuanGuanLi::enableContactCommands);
  enableContactCommands();

  // Connections
  connect(GaoJi, &jx::members::AdvancedQueryPanel::queried, this, &TJKeHuHuiYuanGuanLi::advancedQuery);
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
               jx::kit::statusFrom(QStringLiteral("系统提示：当前") + what + QStringLiteral("共查询到 {n} 位客户会员信息，") + kPageSize)});
}

void TJKeHuHuiYuanGuanLi::advancedQuery(const jx::members::AdvancedQuery& q) {
  context().goData();
  if (!list()->run({jx::members::advancedCondition(q, context().ui().now().date()),
                    jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 位客户会员信息，") + kPageSize)}))
    jx::ui::warning(this, kHello, QStringLiteral("查询失败，请确定数据连接或与管理员联系"));
}

void TJKeHuHuiYuanGuanLi::TianJiaClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("1"), QString());
  list()->GengXin();
}

void TJKeHuHuiYuanGuanLi::XiuGaiClick() {
  jx::members::openMemberDetails(context(), this, QStringLiteral("2"), selected(kNumber));
  refreshRow();
}

void TJKeHuHuiYuanGuanLi::refreshRow() {
  // The edited member's row anew, in place: the query, the page and the other rows stay.
  const int row = list()->selectedRow();
  if (row < 0) return;
  const auto& setup = list()->setup();
  QStringList sources;
  for (const auto& c : setup.columns) sources << c.source;
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select ") + sources.join(QLatin1Char(',')) + QStringLiteral(" from ") + setup.fromStr +
                   QStringLiteral(" where KH_ID=:i");
  ds.Params.set(QStringLiteral("i"), list()->cell(row, 1).trimmed());
  if (!jx::kit::openOrReport(context(), ds, this, QStringLiteral("更新失败，请确定数据连接或更新数据连接")) || ds.IsEmpty())
    return;
  for (const QString& source : sources) list()->setCell(row, source, ds.FieldByName(source).AsString());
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

// ---- Contacts

QString TJKeHuHuiYuanGuanLi::selectedContact(const QString& column) const {
  QTreeWidget* pane = related()->pane(0);
  QTreeWidgetItem* item = pane->currentItem();
  return item && item->isSelected() ? item->text(contactColumn(column)).trimmed() : QString();
}

void TJKeHuHuiYuanGuanLi::enableContactCommands() {
  const bool member = list()->selectedRow() >= 0;
  const bool contact = member && !selectedContact(QStringLiteral("LXR_ID")).isEmpty();
  for (QToolButton* b : contactButtons_) {
    const QString text = b->text();
    b->setEnabled(text == QStringLiteral("添加") || text == QStringLiteral("更新") ? member : contact);
  }
}

bool TJKeHuHuiYuanGuanLi::contactGranted(const QString& action) {
  return context().functionGranted(QStringLiteral("会员联系人"), action);
}

void TJKeHuHuiYuanGuanLi::reloadContacts() { related()->TongJiTimer(); }

// ---- Dialling and SMS

void TJKeHuHuiYuanGuanLi::LianXiClick() {
  if (list()->selectedRow() < 0) {
    jx::ui::warning(this, kHello, QStringLiteral("请选择会员"));
    return;
  }
  LianXi->popup(QCursor::pos());
}

void TJKeHuHuiYuanGuanLi::dialMember(bool mobile) {
  if (!context().functionGranted(kWindow, QStringLiteral("联系"))) return;
  if (list()->selectedRow() < 0) {
    jx::ui::warning(this, kHello, QStringLiteral("请选择会员"));
    return;
  }
  jx::kit::dialRequest(this, mobile ? jx::plugin::DialTarget::MemberMobile : jx::plugin::DialTarget::MemberPhone,
                       selected(QStringLiteral("KH_MingCheng")),
                       selected(mobile ? QStringLiteral("KH_ShouJi") : QStringLiteral("KH_DianHua")));
}

void TJKeHuHuiYuanGuanLi::DuanXinClick() {
  context().smsTo(selected(QStringLiteral("KH_ShouJi")));
}

void TJKeHuHuiYuanGuanLi::contactDialMenu() {
  if (!contactGranted(QStringLiteral("联系"))) return;
  if (selectedContact(QStringLiteral("LXR_ID")).isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请选择联系人"));
    return;
  }
  LianXiRen->popup(QCursor::pos());
}

void TJKeHuHuiYuanGuanLi::dialContact(bool mobile) {
  if (!contactGranted(QStringLiteral("联系"))) return;
  if (selectedContact(QStringLiteral("LXR_ID")).isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请选择联系人"));
    return;
  }
  jx::kit::dialRequest(this, mobile ? jx::plugin::DialTarget::ContactMobile : jx::plugin::DialTarget::ContactPhone,
                       selectedContact(QStringLiteral("LXR_XingMing")),
                       selectedContact(mobile ? QStringLiteral("LXR_ShouJi") : QStringLiteral("LXR_DianHua")));
}

void TJKeHuHuiYuanGuanLi::contactSms() {
  if (selectedContact(QStringLiteral("LXR_ID")).isEmpty() || !contactGranted(QStringLiteral("短信"))) return;
  context().smsTo(selectedContact(QStringLiteral("LXR_ShouJi")));
}

void TJKeHuHuiYuanGuanLi::contactAdd() {
  const QString number = selected(kNumber);
  if (number.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请选择会员"));
    return;
  }
  if (!contactGranted(QStringLiteral("添加"))) return;
  jx::members::openContactDetails(context(), this, QStringLiteral("1"), number, QString());
  reloadContacts();
}

void TJKeHuHuiYuanGuanLi::contactEdit() {
  const QString id = selectedContact(QStringLiteral("LXR_ID"));
  if (id.isEmpty() || !contactGranted(QStringLiteral("修改"))) return;
  jx::members::openContactDetails(context(), this, QStringLiteral("2"), selected(kNumber), id);
  reloadContacts();
}

void TJKeHuHuiYuanGuanLi::contactView() {
  const QString id = selectedContact(QStringLiteral("LXR_ID"));
  if (id.isEmpty() || !contactGranted(QStringLiteral("详细"))) return;
  jx::members::openContactDetails(context(), this, QStringLiteral("0"), selected(kNumber), id);
}

void TJKeHuHuiYuanGuanLi::contactDelete() {
  const QString id = selectedContact(QStringLiteral("LXR_ID"));
  if (id.isEmpty() || !contactGranted(QStringLiteral("删除"))) return;
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除联系人：《") + selectedContact(QStringLiteral("LXR_XingMing")) +
                            QStringLiteral("》信息")))
    return;
  jx::remote::TBatch batch(context().connection(), QStringLiteral("GOSQL"));
  jx::remote::TParams p;
  p.set(QStringLiteral("i"), id);
  batch.execute(QStringLiteral("Delete from KHZL_KehuLianXiRenXiangXi_SJB where LXR_ID=:i"), p, 1);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除会员联系人信息"), QStringLiteral("删除成功"),
                              QStringLiteral("删除会员联系人信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("会员联系人删除失败"), true)) return;
  QTreeWidget* pane = related()->pane(0);
  delete pane->takeTopLevelItem(pane->indexOfTopLevelItem(pane->currentItem()));
  jx::ui::information(this, kHello, QStringLiteral("会员联系人删除成功,"));
}

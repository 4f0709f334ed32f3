// The operator list window: its description of the shared list, its queries, its row actions
// and the two lower panes.
#include "shell/operators/TJXCaoZuoYuanGongGuanLi.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/plugin/telephony_channel.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "shell/main/TJX.h"
#include "shell/operators/TJXCaoZuoYuanXiangXi.h"
#include "shell/kit/details_dialog.h"
#include "shell/main/dial_request.h"
#include "shell/kit/export_xlsx.h"
#include "shell/kit/list_print.h"
#include "shell/main/menu_commands.h"
#include "shell/kit/paged_list.h"

#if __has_include("shell/rights/TJCaoZuoQuanXianGuanLi.h")
#include "shell/rights/TJCaoZuoQuanXianGuanLi.h"
#define JX_HAVE_RIGHTS_EDITOR 1
#endif

using jx::lists::Condition;

namespace {
const QString kWindow = QStringLiteral("操作员工管理");
const QString kHello = QStringLiteral("您好");
constexpr int kAddressSubItem = 10;
constexpr int kMinStretchWidth = 158;
}  // namespace

// ---- Widget-free parts

namespace jx::shell::operators {

QString listSql(const Condition& extra) {
  QString sql = QStringLiteral(
      "select CZY_ID,CZY_CaoZuoYuanID,CZY_XingMing,CZY_JianMa,CZY_JiGuan,CZY_XingBie,CZY_MinZu,"
      "CZY_ShenFenZheng,CZY_LianXiFangShi,CZY_Dizhi,CZY_JinE,CZY_BeiZhu,CZY_RiQi "
      "from CZY_CaoZuoYuanGong_SJB where CZY_GongSiID=:g");
  if (!extra.where.isEmpty()) sql += " and " + extra.where;
  return sql;
}

Condition dayCondition(const QDate& day) {
  return Condition{"CZY_RiQi=:d", {{"d", day.toString("yyyy-MM-dd")}}};
}

QString rangeError(const QDate& from, const QDate& to) {
  return from > to ? QStringLiteral("您输入的开始日期大于结束日期") : QString();
}

Condition rangeCondition(const QDate& from, const QDate& to) {
  return Condition{"CZY_RiQi>=:d1 and CZY_RiQi<=:d2",
                   {{"d1", from.toString("yyyy-MM-dd")}, {"d2", to.toString("yyyy-MM-dd")}}};
}

TextQuery textQuery(int choice, const QString& typed) {
  static const char* const kColumns[] = {"CZY_CaoZuoYuanID", "CZY_XingMing", "CZY_JianMa", "CZY_ShenFenZheng",
                                         "CZY_LianXiFangShi"};
  TextQuery q;
  const QString text = typed.trimmed();
  if (text.isEmpty()) {
    q.error = QStringLiteral("请输入查询信息");
    q.errorTitle = kHello;
    return q;
  }
  for (QChar c : {u'=', u',', u'+', u'-', u'?', u'/'}) {
    if (text.contains(c)) {
      q.error = QStringLiteral("输入有非法字符");
      q.errorTitle = QStringLiteral("警告");
      return q;
    }
  }
  if (choice < 0 || choice >= static_cast<int>(std::size(kColumns))) {
    q.error = QStringLiteral("请选择查询条件");
    q.errorTitle = kHello;
    return q;
  }
  q.condition = Condition{QString::fromLatin1(kColumns[choice]) + " like :t", {{"t", jx::lists::likePattern(text)}}};
  return q;
}

QString deleteRefusal(const QString& number) {
  return number.trimmed() == QStringLiteral("CZ001") ? QStringLiteral("超级管理员不能删除") : QString();
}

void addDeleteSteps(jx::remote::TBatch& batch, const QString& number, const QString& id) {
  jx::remote::TParams n;
  n.set("n", number.trimmed());
  batch.execute("Delete from GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID=:n", n);
  batch.execute("Delete from GG_GongGongTuPian_SJB where TP_LeiBieID=:n", n);
  batch.execute("Delete from CZY_CaoZuoYuanGongQuanXian_SJB where QX_CaoZuoYuanID=:n", n);
  batch.execute("Delete from CZY_CaoZuoYuanGongShouZhi_SJB where SH_CaoZuoYuanID=:n", n);
  jx::remote::TParams i;
  i.set("i", id.trimmed());
  // Exactly this row: a row another client removed meanwhile fails the whole delete.
  batch.execute("Delete from CZY_CaoZuoYuanGong_SJB where CZY_ID=:i", i, 1);
  JX->addLog(batch, {kWindow, QStringLiteral("删除操作员工信息"), QStringLiteral("删除成功"),
                     QStringLiteral("删除操作员工信息，删除编号：") + number.trimmed()});
}

}  // namespace jx::shell::operators

// ---- The window

namespace {

jx::lists::PagedListSetup listSetup() {
  using jx::lists::ColumnFormat;
  jx::lists::PagedListSetup s;
  s.windowName = kWindow;
  s.countTable = "CZY_CaoZuoYuanGong_SJB";
  s.key = "CZY_ID";
  s.columns = {
      {"CZY_CaoZuoYuanID", QStringLiteral("编号"), 80},
      {"CZY_XingMing", QStringLiteral("姓名"), 80},
      {"CZY_JianMa", QStringLiteral("简码"), 60},
      {"CZY_JiGuan", QStringLiteral("籍贯"), 60},
      {"CZY_XingBie", QStringLiteral("性别"), 50},
      {"CZY_MinZu", QStringLiteral("民族"), 50},
      {"CZY_ShenFenZheng", QStringLiteral("身份证号"), 150},
      {"CZY_LianXiFangShi", QStringLiteral("联系方式"), 110},
      {"CZY_Dizhi", QStringLiteral("地址"), kMinStretchWidth},
      {"CZY_JinE", QStringLiteral("业务金额"), 80, ColumnFormat::Money},
      {"CZY_BeiZhu", QStringLiteral("备注"), 100},
      {"CZY_RiQi", QStringLiteral("创建日期"), 90},
  };
  s.highestColoured = 14;
  s.pageSizeBox = false;
  s.startDelayMs = 300;
  s.exportHeader = {QStringLiteral("编号"),     QStringLiteral("姓名"),     QStringLiteral("简码"),
                    QStringLiteral("籍贯"),     QStringLiteral("性别"),     QStringLiteral("民族"),
                    QStringLiteral("身份证号"), QStringLiteral("联系方式"), QStringLiteral("地址"),
                    QStringLiteral("业务金额"), QStringLiteral("备注"),     QStringLiteral("创建日期")};
  s.printTitle = QStringLiteral("操作员工详细表");
  s.printQuestion = QStringLiteral("是否打印当前选择操作人员信息");
  s.printTemplate = QStringLiteral("操作员工详细");
  s.printValues = 12;
  return s;
}

QTreeWidget* makePane(QWidget* parent, const QStringList& captions) {
  auto* pane = new QTreeWidget(parent);
  pane->setRootIsDecorated(false);
  pane->setUniformRowHeights(true);
  pane->setHeaderLabels(captions);
  pane->header()->setStretchLastSection(false);
  pane->setColumnWidth(0, 40);
  return pane;
}

QToolButton* toolButton(QToolBar* bar, const QString& text) {
  auto* b = new QToolButton(bar);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumWidth(48);
  bar->addWidget(b);
  return b;
}

}  // namespace

TJXCaoZuoYuanGongGuanLi::TJXCaoZuoYuanGongGuanLi(QWidget* parent) : QWidget(parent) {
  setObjectName("TJXCaoZuoYuanGongGuanLi");
  setAttribute(Qt::WA_DeleteOnClose);

  // Data and the list
  list_ = new jx::lists::PagedList(listSetup(), JX->connection(), this, *JX, this);
  // Not paged: every query loads all matches, so the page controls have nothing to do.
  for (QWidget* w : std::initializer_list<QWidget*>{list_->firstButton(), list_->previousButton(), list_->nextButton(),
                                                    list_->lastButton(), list_->pageBox(), list_->jumpButton()})
    w->hide();

  // Query panel
  auto* queryTabs = new QTabWidget(this);
  auto* queryPage = new QWidget(queryTabs);
  queryTabs->addTab(queryPage, QStringLiteral("员工查询"));
  MonthCalendar1 = new QCalendarWidget(queryPage);
  MonthCalendar1->setGridVisible(true);
  DateTimePicker1 = new QDateEdit(queryPage);
  DateTimePicker2 = new QDateEdit(queryPage);
  for (QDateEdit* d : {DateTimePicker1, DateTimePicker2}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
    d->setDate(jx::ui::now().date());
  }
  Button1 = new QPushButton(QStringLiteral("查询"), queryPage);
  auto* textGroup = new QGroupBox(QStringLiteral("查询方式查询 "), queryPage);
  ComboBox1 = new QComboBox(textGroup);
  ComboBox1->addItems(jx::shell::operators::kTextChoices);
  ComboBox1->setCurrentIndex(0);
  Edit1 = new QLineEdit(textGroup);
  Button2 = new QPushButton(QStringLiteral("查询"), textGroup);

  // Tool bar and popup menu
  auto* bar = new QToolBar(this);
  GengXinButton = toolButton(bar, QStringLiteral("更新"));
  TianJiaButton = toolButton(bar, QStringLiteral("添加"));
  XiuGaiButton = toolButton(bar, QStringLiteral("修改"));
  ShanChuButton = toolButton(bar, QStringLiteral("删除"));
  XiangXiButton = toolButton(bar, QStringLiteral("详细"));
  QuanXianButton = toolButton(bar, QStringLiteral("权限"));
  LianXiButton = toolButton(bar, QStringLiteral("联系"));
  DaoChuButton = toolButton(bar, QStringLiteral("导出"));
  DaYinButton = toolButton(bar, QStringLiteral("打印"));
  TuiChuButton = toolButton(bar, QStringLiteral("退出"));
  PopupMenu1 = new QMenu(this);
  const std::pair<const char*, QToolButton*> items[] = {
      {"更新", GengXinButton},       {"操作员工添加", TianJiaButton}, {"操作员工修改", XiuGaiButton},
      {"操作员工删除", ShanChuButton}, {"操作员工详细", XiangXiButton}, {"操作员工权限", QuanXianButton},
      {"拨打员工电话", LianXiButton},  {"操作员工导出", DaoChuButton},  {"打印选择详细", DaYinButton},
      {"退出", TuiChuButton}};
  for (const auto& [text, button] : items) {
    QAction* a = PopupMenu1->addAction(QString::fromUtf8(text));
    connect(a, &QAction::triggered, button, &QToolButton::click);
    if (button != GengXinButton && button != TianJiaButton && button != TuiChuButton) {
      list_->addRowButton(button);
      list_->addRowAction(a);
    }
  }
  list_->setDetailsButton(XiangXiButton);
  list_->listView()->setContextMenuPolicy(Qt::CustomContextMenu);

  // Lower panes
  PageControl2 = new QTabWidget(this);
  auto* jiLuPage = new QWidget(PageControl2);
  auto* shouZhiPage = new QWidget(PageControl2);
  JiLuList = makePane(jiLuPage, {QStringLiteral("序号"), QStringLiteral("操作类别"), QStringLiteral("操作情况"),
                                 QStringLiteral("处理结果"), QStringLiteral("发生时间"), QStringLiteral("说明"),
                                 QStringLiteral("备注")});
  ShouZhiList = makePane(shouZhiPage, {QStringLiteral("序号"), QStringLiteral("单号"), QStringLiteral("名称"),
                                       QStringLiteral("收入金额"), QStringLiteral("支出金额"), QStringLiteral("结算方式"),
                                       QStringLiteral("说明"), QStringLiteral("发生时间")});
  JiLuStatus = new QLabel(QStringLiteral("系统提示：系统自动显示最新10条操作员工操作记录。"), jiLuPage);
  ShouZhiStatus = new QLabel(QStringLiteral("系统提示：系统自动显示最新10条操作员工收支记录。"), shouZhiPage);
  PageControl2->addTab(jiLuPage, QStringLiteral("操作记录详细"));
  PageControl2->addTab(shouZhiPage, QStringLiteral("收支记录详细"));

  ChuShi = list_->ChuShi();  // the list's one-shot start: caption, then our load
  TongJi = new QTimer(this);
  TongJi->setSingleShot(true);
  TongJi->setInterval(500);

  // Connections
  connect(ChuShi, &QTimer::timeout, this, &TJXCaoZuoYuanGongGuanLi::ChuShiTimer);
  connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TJXCaoZuoYuanGongGuanLi::MonthCalendar1Click);
  connect(Button1, &QPushButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::Button2Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TJXCaoZuoYuanGongGuanLi::Button2Click);
  connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->setFocus(); });
  connect(GengXinButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::GengXin);
  connect(TianJiaButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::TianJiaClick);
  connect(XiuGaiButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::XiuGaiClick);
  connect(ShanChuButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::ShanChuClick);
  connect(XiangXiButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::XiangXiClick);
  connect(QuanXianButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::QuanXianClick);
  connect(LianXiButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::LianXiClick);
  connect(DaoChuButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::DaoChuClick);
  connect(DaYinButton, &QToolButton::clicked, this, &TJXCaoZuoYuanGongGuanLi::DaYinClick);
  connect(TuiChuButton, &QToolButton::clicked, this, [this] { jx::lists::confirmClose(this); });
  connect(list_, &jx::lists::PagedList::rowSelected, this, &TJXCaoZuoYuanGongGuanLi::rowSelected);
  connect(list_->listView(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(list_->listView()->viewport()->mapToGlobal(p)); });
  connect(TongJi, &QTimer::timeout, this, &TJXCaoZuoYuanGongGuanLi::TongJiTimer);
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
    if (list_->selectedRow() >= 0) TongJi->start();
  });

  // Layout
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(DateTimePicker1);
  rangeRow->addWidget(new QLabel(QStringLiteral("至"), queryPage));
  rangeRow->addWidget(DateTimePicker2);
  auto* groupLayout = new QVBoxLayout(textGroup);
  groupLayout->addWidget(ComboBox1);
  groupLayout->addWidget(Edit1);
  groupLayout->addWidget(Button2);
  auto* queryLayout = new QVBoxLayout(queryPage);
  queryLayout->addWidget(MonthCalendar1);
  queryLayout->addLayout(rangeRow);
  queryLayout->addWidget(Button1);
  queryLayout->addWidget(textGroup);
  queryLayout->addStretch(1);
  for (auto [page, pane, status] : {std::tuple{jiLuPage, JiLuList, JiLuStatus}, std::tuple{shouZhiPage, ShouZhiList, ShouZhiStatus}}) {
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pane, 1);
    v->addWidget(status);
  }
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(list_);
  split->addWidget(PageControl2);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  body->addWidget(queryTabs);
  body->addWidget(new jx::lists::CollapseBar(queryTabs, 268, this));
  body->addWidget(split, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(bar);
  outer->addLayout(body, 1);

  // Title
  setWindowTitle(kWindow);
}

TJXCaoZuoYuanGongGuanLi::~TJXCaoZuoYuanGongGuanLi() = default;

bool TJXCaoZuoYuanGongGuanLi::granted(const QString& action) {
  return list_->host().functionGranted(kWindow, action);
}

QString TJXCaoZuoYuanGongGuanLi::selectedNumber() const {
  const int row = list_->selectedRow();
  return row < 0 ? QString() : list_->cell(row, 2).trimmed();
}

// ---- Queries

bool TJXCaoZuoYuanGongGuanLi::load(const Condition& extra) {
  list_->JinYongAnNiu();
  auto& ds = list_->dataset();
  try {
    ds.Close();
    ds.Params.Clear();
    ds.CommandText = jx::shell::operators::listSql(extra);
    ds.Params.set("g", JX->GongSiID.trimmed());
    for (auto it = extra.params.begin(); it != extra.params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
  } catch (const std::exception&) {
    list_->host().dataFailed();
    return false;
  }
  list_->TianChongLieBiao();  // no rows: an empty list
  fitColumns();
  return true;
}

void TJXCaoZuoYuanGongGuanLi::GengXin() { list_->GengXin(); }

void TJXCaoZuoYuanGongGuanLi::ChuShiTimer() {
  if (!load({})) return;
  setWindowTitle(kWindow);
  list_->setStatus(QStringLiteral("系统提示：当前共有 %1 位操作员工。").arg(list_->dataset().RecordCount()));
}

void TJXCaoZuoYuanGongGuanLi::MonthCalendar1Click() {
  const QDate d = MonthCalendar1->selectedDate();
  if (!load(jx::shell::operators::dayCondition(d))) return;
  list_->setStatus(QStringLiteral("系统提示：%1日共登记 %2 位操作员工信息。")
                       .arg(d.toString("yyyy-MM-dd"))
                       .arg(list_->dataset().RecordCount()));
}

void TJXCaoZuoYuanGongGuanLi::Button1Click() {
  const QDate from = DateTimePicker1->date(), to = DateTimePicker2->date();
  const QString error = jx::shell::operators::rangeError(from, to);
  if (!error.isEmpty()) {
    jx::ui::warning(this, kHello, error);
    DateTimePicker1->setFocus();
    return;
  }
  if (!load(jx::shell::operators::rangeCondition(from, to))) return;
  list_->setStatus(QStringLiteral("系统提示：从%1到%2日共登记 %3 条操作员工。")
                       .arg(from.toString("yyyy-MM-dd"), to.toString("yyyy-MM-dd"))
                       .arg(list_->dataset().RecordCount()));
}

void TJXCaoZuoYuanGongGuanLi::Button2Click() {
  const auto q = jx::shell::operators::textQuery(ComboBox1->currentIndex(), Edit1->text());
  if (!q.error.isEmpty()) {
    jx::ui::warning(this, q.errorTitle, q.error);
    Edit1->setFocus();
    return;
  }
  const bool ok = load(q.condition);
  Edit1->setFocus();
  if (!ok) return;
  list_->setStatus(QStringLiteral("系统提示：系统共查询到 %1 位操作员工。").arg(list_->dataset().RecordCount()));
}

// ---- Selection and the lower panes

void TJXCaoZuoYuanGongGuanLi::rowSelected(int row) {
  if (row < 0) {
    TongJi->stop();
    clearPanes();
    return;
  }
  list_->host().goData();
  TongJi->start();
}

void TJXCaoZuoYuanGongGuanLi::clearPanes() {
  JiLuList->clear();
  ShouZhiList->clear();
}

void TJXCaoZuoYuanGongGuanLi::TongJiTimer() {
  const QString number = selectedNumber();
  if (number.isEmpty()) return;
  if (PageControl2->currentIndex() == 0) loadJiLu(number);
  else loadShouZhi(number);
}

void TJXCaoZuoYuanGongGuanLi::loadJiLu(const QString& number) {
  jx::remote::TClientDataSet ds(JX->connection(), "SQL");
  try {
    ds.CommandText = QStringLiteral(
        "select top 10  JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShiJian,JL_ShuoMing,JL_BeiZhu "
        "from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoYuanID=:n order by JL_ID desc");
    ds.Params.set("n", number);
    ds.Open();
  } catch (const std::exception&) {
    list_->host().dataFailed();
    return;
  }
  JiLuList->clear();
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(JiLuList);
    item->setText(0, QString::number(++n));
    for (int c = 0; c < 6; ++c) item->setText(c + 1, ds.Fields(c).AsString());
  }
  jx::lists::PagedList::alternateRows(JiLuList);
}

void TJXCaoZuoYuanGongGuanLi::loadShouZhi(const QString& number) {
  jx::remote::TClientDataSet ds(JX->connection(), "SQL");
  try {
    ds.CommandText = QStringLiteral(
        "select top 10 SH_DanHao,SH_MingCheng,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,SH_ShuoMing,SH_ShiJian "
        "from CZY_CaoZuoYuanGongShouZhi_SJB where SH_CaoZuoYuanID=:n order by SH_ID desc");
    ds.Params.set("n", number);
    ds.Open();
  } catch (const std::exception&) {
    list_->host().dataFailed();
    return;
  }
  ShouZhiList->clear();
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(ShouZhiList);
    item->setText(0, QString::number(++n));
    for (int c = 0; c < 7; ++c) {
      const bool money = c == 2 || c == 3;
      const QString v = ds.Fields(c).AsString();
      item->setText(c + 1, money ? jx::lists::formatCell(v, jx::lists::ColumnFormat::Money) : v);
    }
  }
  jx::lists::PagedList::alternateRows(ShouZhiList);
}

// ---- Row actions

void TJXCaoZuoYuanGongGuanLi::TianJiaClick() {
  if (!granted(QStringLiteral("添加"))) return;
  openOperatorDetails(list_->host(), this, "1", QString());
  GengXin();
}

void TJXCaoZuoYuanGongGuanLi::XiuGaiClick() {
  if (!granted(QStringLiteral("修改"))) return;
  const QString number = selectedNumber();
  if (number.isEmpty()) return;
  openOperatorDetails(list_->host(), this, "2", number);
  GengXin();
}

void TJXCaoZuoYuanGongGuanLi::XiangXiClick() {
  if (!granted(QStringLiteral("详细"))) return;
  const QString number = selectedNumber();
  if (number.isEmpty()) return;
  openOperatorDetails(list_->host(), this, "0", number);
}

void TJXCaoZuoYuanGongGuanLi::ShanChuClick() {
  if (!granted(QStringLiteral("删除"))) return;
  const int row = list_->selectedRow();
  if (row < 0) return;
  const QString number = list_->cell(row, 2).trimmed();
  const QString id = list_->cell(row, 1).trimmed();
  const QString refusal = jx::shell::operators::deleteRefusal(number);
  if (!refusal.isEmpty()) {
    jx::ui::warning(this, kHello, refusal);
    return;
  }
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除编号：《") + number + QStringLiteral("》操作员信息") + "\r" +
                            QStringLiteral("注意：系统将会自动删除当前操作员全部信息")))
    return;
  try {
    jx::remote::TBatch batch(JX->connection(), "GOSQL");
    jx::shell::operators::addDeleteSteps(batch, number, id);
    batch.run();
  } catch (const std::exception&) {
    // Nothing of the delete was written; the row stays in the list.
    jx::ui::warning(this, kHello, QStringLiteral("操作员删除失败，数据未作任何修改"));
    list_->host().dataFailed();
    return;
  }
  delete list_->listView()->takeTopLevelItem(row);
  jx::ui::information(this, kHello, QStringLiteral("操作员删除成功,"));
}

void TJXCaoZuoYuanGongGuanLi::QuanXianClick() {
  if (!granted(QStringLiteral("权限"))) return;
  const int row = list_->selectedRow();
  if (row < 0) return;
#ifdef JX_HAVE_RIGHTS_EDITOR
  auto* editor = new TJCaoZuoQuanXianGuanLi(list_->host(), this);
  editor->CaoZuoYuanID = list_->cell(row, 2).trimmed();
  editor->MingCheng = list_->cell(row, 3).trimmed();
  editor->exec();
#else
  // Hook: the rights editor (shell/TJCaoZuoQuanXianGuanLi.h) is not in the tree yet.
  jx::ui::information(this, kHello, QStringLiteral("操作权限管理尚未安装"));
#endif
}

void TJXCaoZuoYuanGongGuanLi::LianXiClick() {
  if (!granted(QStringLiteral("联系"))) return;
  const int row = list_->selectedRow();
  if (row < 0) return;
  jx::shell::dialRequest(this, jx::plugin::DialTarget::Operator, list_->cell(row, 3), list_->cell(row, 9));
}

void TJXCaoZuoYuanGongGuanLi::DaoChuClick() { jx::lists::DaoChuShuJu(*list_, this); }

void TJXCaoZuoYuanGongGuanLi::DaYinClick() { jx::lists::DaYinLieBiao(*list_, this); }

// ---- Sizes

void TJXCaoZuoYuanGongGuanLi::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitColumns();
}

void TJXCaoZuoYuanGongGuanLi::fitColumns() {
  // The address column and the 说明 columns take the extra width, never below 158 pixels.
  auto stretch = [](QTreeWidget* view, int column) {
    int others = 0;
    for (int c = 0; c < view->columnCount(); ++c)
      if (c != column && !view->isColumnHidden(c)) others += view->columnWidth(c);
    view->setColumnWidth(column, std::max(kMinStretchWidth, view->viewport()->width() - others));
  };
  stretch(list_->listView(), kAddressSubItem + 1);  // column 0 is the tick box
  stretch(JiLuList, 5);
  stretch(ShouZhiList, 6);
}

// ---- Menu command

void registerOperatorWindows() {
  jx::shell::registerWindow(kWindow, [](jx::kit::ClientContext&) { return new TJXCaoZuoYuanGongGuanLi; });
}


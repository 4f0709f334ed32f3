#include "sales/TJHuiYuanQianKuanJieSuan.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members/public/member_details.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "sales/account_postings.h"
#include "sales/posting_rows.h"
#include "sales/public/amounts.h"
#include "sales/public/checkout.h"
#include "kit/analysis_chart.h"
#include "kit/client_context.h"
#include "kit/deferred.h"
#include "kit/list_actions.h"
#include "kit/lookup_text.h"
#include "kit/paged_list.h"
#include "kit/print_staging.h"
#include "kit/texts.h"

namespace {

using jx::kit::Condition;
using jx::kit::ListColumn;
using Sums = std::map<QString, jx::Money>;

const QString kWindow = QStringLiteral("会员欠款结算");
using jx::kit::kHello;
const QString kHasDebt = QStringLiteral("exists (select QK_ID from GSCW_GongSiQianKuan_SJB where QK_QianKuanRenID=KH_BianHao)");
const QString kDebtorStatus = QStringLiteral("系统提示：当前共有 {n} 位欠款会员信息。");

QString padded2(jx::Money m) { return QStringLiteral("%1").arg(jx::sales::text2(m), 10); }

// The shortest decimal form of an amount: 150, 150.5, 0.
QString shortest(jx::Money m) {
  QString t = jx::sales::text2(m);
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

// Every member's debt total, summed exactly (debts of every company count).
void loadSums(jx::kit::ClientContext& ctx, Sums& sums) {
  sums.clear();
  jx::remote::TClientDataSet ds(ctx.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select QK_QianKuanRenID,QK_QianKuanJinE from GSCW_GongSiQianKuan_SJB");
  ds.Open();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const auto m = jx::sales::storedAmount(ds.FieldByName(QStringLiteral("QK_QianKuanJinE")).AsString());
    sums[ds.FieldByName(QStringLiteral("QK_QianKuanRenID")).AsString().trimmed()] =
        sums[ds.FieldByName(QStringLiteral("QK_QianKuanRenID")).AsString().trimmed()] + m.value_or(jx::Money());
  }
}

jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx, std::shared_ptr<Sums> sums) {
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  l.paged = false;
  l.countTable = l.fromStr = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
  l.key = QStringLiteral("KH_ID");
  l.orderBy = QStringLiteral("KH_ID");
  l.selectStr = QStringLiteral("KH_ID,KH_BianHao,KH_MingCheng,KH_DianHua,KH_ShouJi,KH_DiZhi,KH_ZuiJinLianXiShiJian");
  ListColumn total{QStringLiteral("QK_HeJi"), QStringLiteral("欠款总额"), 88};
  total.derive = [sums](const auto& field) {
    const auto it = sums->find(field(QStringLiteral("KH_BianHao")).trimmed());
    return padded2(it == sums->end() ? jx::Money() : it->second);
  };
  l.columns = {{QStringLiteral("KH_BianHao"), QStringLiteral("编号"), 98},
               {QStringLiteral("KH_MingCheng"), QStringLiteral("名称"), 98},
               {QStringLiteral("KH_DianHua"), QStringLiteral("电话"), 98},
               {QStringLiteral("KH_ShouJi"), QStringLiteral("手机"), 108},
               {QStringLiteral("KH_DiZhi"), QStringLiteral("地址"), 160, jx::kit::ColumnFormat::Text, false, true},
               total,
               {QStringLiteral("KH_ZuiJinLianXiShiJian"), QStringLiteral("最近联系时间"), 128}};
  // The head company sees every company's debtors.
  l.scope = [&ctx] {
    Condition c;
    if (ctx.fields().GongSiID != QStringLiteral("GS000001"))
      c.andAlso(QStringLiteral("KH_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID}});
    return c;
  };
  l.startStatus = kDebtorStatus;
  l.startQuery = [&ctx, sums] {
    loadSums(ctx, *sums);
    return jx::kit::ListQuery{{kHasDebt, {}}, jx::kit::statusFrom(kDebtorStatus)};
  };
  l.printTitle = QStringLiteral("欠款会员详细表");
  l.printQuestion = QStringLiteral("是否打印当前选择欠款会员信息单");
  l.printTemplate = QStringLiteral("欠款会员信息单");
  return s;
}

jx::kit::PagedListSetup debtList() {
  jx::kit::PagedListSetup l;
  l.windowName = kWindow;
  l.paged = false;
  l.countTable = l.fromStr = QStringLiteral("GSCW_GongSiQianKuan_SJB");
  l.key = QStringLiteral("QK_ID");
  l.orderBy = QStringLiteral("QK_ID desc");  // newest first
  l.startDelayMs = 0;
  ListColumn id{QStringLiteral("QK_ID"), QStringLiteral("ID"), 0};
  id.hidden = true;
  id.exported = false;
  l.columns = {{QStringLiteral("QK_BianHao"), QStringLiteral("单号"), 128},
               {QStringLiteral("QK_FaPiaoHaoMa"), QStringLiteral("发票号码"), 98},
               {QStringLiteral("QK_LeiBie"), QStringLiteral("类别"), 78},
               {QStringLiteral("QK_QianKuanJinE"), QStringLiteral("金额"), 78},
               {QStringLiteral("QK_ShiYou"), QStringLiteral("事由"), 128},
               {QStringLiteral("QK_ShuoMing"), QStringLiteral("说明"), 128, jx::kit::ColumnFormat::Text, false, true},
               {QStringLiteral("QK_HaiKuanQiXian"), QStringLiteral("约定还款"), 88},
               {QStringLiteral("QK_ShiJian"), QStringLiteral("发生时间"), 128},
               id};
  return l;
}

const QStringList kDebtSources{"QK_BianHao",  "QK_FaPiaoHaoMa", "QK_LeiBie",        "QK_QianKuanJinE",
                               "QK_ShiYou",   "QK_ShuoMing",    "QK_HaiKuanQiXian", "QK_ShiJian"};

}  // namespace

TJHuiYuanQianKuanJieSuan::TJHuiYuanQianKuanJieSuan(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx, std::make_shared<Sums>()), parent), checkout_(ctx, this) {  // the totals' map lives in the description
  auto& l = *list();

  // Widgets
  Edit8 = new QLineEdit(this);
  Edit8->setPlaceholderText(QStringLiteral("请输入会员卡号、姓名、手机查询"));
  auto* search = new QPushButton(QStringLiteral("查询"), this);
  auto* advanced = new QPushButton(QStringLiteral("高级查询"), this);
  auto debtSetup = debtList();
  debtSetup.rowColour = [this](const jx::kit::PagedList& list, int row) { return debtColour(list, row); };
  debts = new jx::kit::PagedList(debtSetup, ctx.connection(), this, ctx, this);
  auto colourBox = [this](const QColor& c) {
    auto* b = new QPushButton(this);
    b->setFixedWidth(60);
    b->setProperty("colour", c);
    b->setStyleSheet(QStringLiteral("background:%1").arg(c.name()));
    connect(b, &QPushButton::clicked, this, [this, b] { pickColour(b); });
    return b;
  };
  ColorBox1 = colourBox(QColor(Qt::green));
  ColorBox2 = colourBox(QColor(180, 180, 180));  // the active border's grey
  ColorBox5 = colourBox(QColor(Qt::yellow));
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setRange(0, 365);
  SpinEdit1->setValue(3);
  Panel2 = new jx::kit::BusyPanel(this);
  debts->ChuShi()->setAction([this] { XianShiTimer(); });
  Label12 = new QLabel(QStringLiteral("0.00元"), this);
  Label10 = new QLabel(QStringLiteral("0.00元"), this);
  Edit5 = new QLineEdit(QStringLiteral("0"), this);
  auto line = [this] {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    return e;
  };
  Edit1 = line(); Edit2 = line(); Edit3 = line(); Edit4 = line(); Edit6 = line();
  Edit1->setEnabled(false);
  Edit6->setEnabled(false);
  Memo1 = new QPlainTextEdit(this);
  Memo2 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo2->setReadOnly(true);
  for (QPlainTextEdit* m : {Memo1, Memo2}) m->setFixedHeight(32);  // a line each (they scroll): the debts above keep eight rows
  setActions({{QStringLiteral("会员详细"), {}, QStringLiteral("会员详细"), true,
               [this] { jx::members::openMemberDetails(context(), this, QStringLiteral("0"), selected(QStringLiteral("KH_BianHao"))); }},
              jx::kit::refreshAction(l, QStringLiteral("更新")),
              jx::kit::exportAction(l, this, QStringLiteral("导出欠款会员")),
              jx::kit::printAction(l, this, QStringLiteral("打印欠款会员")),
              {QStringLiteral("关闭"), QStringLiteral("退出"), {}, false, [this] { jx::kit::confirmClose(this); }}});
  debtActions = new jx::kit::ActionBar(
      *debts,
      {{QStringLiteral("单项结算"), {}, QStringLiteral("单项结算"), true, [this] { SpeedButton3Click(); }},
       {QStringLiteral("批量结算"), {}, QStringLiteral("批量结算"), true, [this] { SpeedButton4Click(); }},
       {QStringLiteral("打印"), QStringLiteral("打印欠款详细"), QStringLiteral("欠款打印"), true, [this] { SpeedButton12Click(); }},
       jx::kit::exportAction(*debts, this, QStringLiteral("导出欠款详细")),
       {QStringLiteral("更新"), QStringLiteral("更新"), {}, false, [this] { XianShiTimer(); }}},
      this);

  // Connections
  // The debtors load under the busy panel.
  l.ChuShi()->setAction([this] {
    Panel2->showBusy();
    list()->ChuShiTimer();
    Panel2->hide();
  });
  connect(SpinEdit1, &QSpinBox::valueChanged, debts, &jx::kit::PagedList::recolour);
  connect(search, &QPushButton::clicked, this, &TJHuiYuanQianKuanJieSuan::SpeedButton13Click);
  connect(Edit8, &QLineEdit::returnPressed, this, &TJHuiYuanQianKuanJieSuan::SpeedButton13Click);
  connect(advanced, &QPushButton::clicked, this, &TJHuiYuanQianKuanJieSuan::SpeedButton7Click);
  connect(&l, &jx::kit::PagedList::rowSelected, this, [this](int row) {
    if (row < 0) {
      Label12->setText(QStringLiteral("0.00元"));
      Edit5->setText(QStringLiteral("0"));
      debtor_.clear();
      debtorName_.clear();
      XianShiTimer();
      return;
    }
    context().later(300, this, [this] { XianShiTimer(); });
  });
  connect(debts, &jx::kit::PagedList::rowSelected, this, &TJHuiYuanQianKuanJieSuan::ListView2Change);
  connect(debts, &jx::kit::PagedList::tickChanged, this, &TJHuiYuanQianKuanJieSuan::ListView2Change);

  // Layout: the query on the left, the debts and the settlement groups under the debtors.
  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->addWidget(new QLabel(QStringLiteral("快速查询"), side));
  sideLayout->addWidget(Edit8);
  sideLayout->addWidget(search);
  sideLayout->addWidget(advanced);
  sideLayout->addStretch();
  setSidePanel(side, 200);
  auto* all = new QGroupBox(QStringLiteral("合计欠款"), this);
  auto* allLayout = new QGridLayout(all);
  allLayout->addWidget(new QLabel(QStringLiteral("合计金额："), all), 0, 0);
  allLayout->addWidget(Label12, 0, 1);
  allLayout->addWidget(new QLabel(QStringLiteral("还款金额"), all), 1, 0);
  allLayout->addWidget(Edit5, 1, 1);
  auto* one = new QGroupBox(QStringLiteral("单项欠款"), this);
  auto* oneLayout = new QGridLayout(one);
  // Two label/box pairs a line: below the debts the form leaves them eight rows.
  int at = 0;
  for (auto [caption, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"单号", Edit1}, {"发票编号", Edit2}, {"类别", Edit3}, {"约定还款", Edit4}, {"事由", Memo1}, {"说明", Memo2},
           {"结算金额", Edit6}, {"欠款金额：", Label10}}) {
    oneLayout->addWidget(new QLabel(QString::fromUtf8(caption), one), at / 2, at % 2 * 2);
    oneLayout->addWidget(w, at / 2, at % 2 * 2 + 1);
    ++at;
  }
  auto* page = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(debtActions);
  pageLayout->addWidget(debts, 1);
  auto* groups = new QHBoxLayout;
  groups->addWidget(all);
  groups->addWidget(one, 1);
  pageLayout->addLayout(groups);
  auto* tabs = new QTabWidget(this);
  tabs->addTab(page, QStringLiteral("欠款详细"));
  // Beside the debtors, not under them: on a 768-pixel screen both lists keep eight rows.
  setBesidePanel(tabs, 2);
  auto* legend = new QWidget(this);
  auto* legendRow = new QHBoxLayout(legend);
  legendRow->setContentsMargins(4, 0, 4, 0);
  legendRow->addWidget(new QLabel(QStringLiteral("欠款期内颜色"), legend));
  legendRow->addWidget(ColorBox1);
  legendRow->addWidget(new QLabel(QStringLiteral("过期欠款颜色"), legend));
  legendRow->addWidget(ColorBox2);
  legendRow->addWidget(new QLabel(QStringLiteral("最近收款颜色"), legend));
  legendRow->addWidget(SpinEdit1);
  legendRow->addWidget(ColorBox5);
  legendRow->addStretch(1);
  pageLayout->addWidget(legend);
  ListView2Change();
}

QColor TJHuiYuanQianKuanJieSuan::colour(QPushButton* box) const { return box->property("colour").value<QColor>(); }

void TJHuiYuanQianKuanJieSuan::pickColour(QPushButton* box) {
  const QColor c = QColorDialog::getColor(colour(box), this);
  if (!c.isValid()) return;
  box->setProperty("colour", c);
  box->setStyleSheet(QStringLiteral("background:%1").arg(c.name()));
  debts->recolour();
}

QColor TJHuiYuanQianKuanJieSuan::debtColour(const jx::kit::PagedList& list, int row) {
  // Three tests on the agreed date as text, a later one overriding an earlier one: so a debt due
  // today is "recent", one due later within the period, one gone by past it.
  const QDate today = context().ui().now().date();
  const QString due = list.cell(row, QStringLiteral("QK_HaiKuanQiXian")).trimmed();
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  QColor c;
  if (due <= today.addDays(SpinEdit1->value()).toString(QStringLiteral("yyyy-MM-dd"))) c = colour(ColorBox5);
  if (due > day) c = colour(ColorBox1);
  if (due < day) c = colour(ColorBox2);
  return c;
}

bool TJHuiYuanQianKuanJieSuan::showDebtors(const Condition& c) {
  Panel2->showBusy();
  auto q = list()->setup().startQuery();  // reads the sums afresh
  q.condition.andAlso(c.where, c.params);
  const bool ok = list()->run(q);
  Panel2->hide();
  return ok;
}

void TJHuiYuanQianKuanJieSuan::SpeedButton13Click() {
  const QString typed = Edit8->text().trimmed();
  if (typed.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请输入会员信息"));
    return;
  }
  const Condition c{jx::kit::likeTest(QStringLiteral("KH_BianHao+KH_MingCheng+KH_ShouJi"), QStringLiteral("p")),
                    {{QStringLiteral("p"), jx::kit::likeLiteral(typed)}}};
  try {
    context().goData();
    // No member found: the lists stay as they were.
    Condition own = list()->setup().scope();
    own.andAlso(c.where, c.params);
    if (!jx::sales::readRow(context().connection(),
                            QStringLiteral("select top 1 KH_ID from KHZL_KeHuZiLiaoXiangXi_SJB where ") + own.where, own.params))
      return;
    if (!showDebtors(c)) jx::ui::warning(this, kHello, QStringLiteral("查询失败，请确定数据连接或与管理员联系"));
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("查询失败，请确定数据连接或与管理员联系"));
  }
}

void TJHuiYuanQianKuanJieSuan::SpeedButton7Click() {
  context().goData();
  if (!jx::members::chooseMember(context(), this, QStringLiteral("选择会员"))) return;
  const QString chosen = context().fields().ShuJuID.trimmed();
  const QVariantMap p{{QStringLiteral("b"), chosen}};
  if (!jx::sales::readRow(context().connection(),
                          QStringLiteral("select top 1 KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b"), p)) {
    jx::ui::warning(this, kHello, QStringLiteral("没有查询到当前会员信息"));
    return;
  }
  if (!jx::sales::readRow(context().connection(),
                          QStringLiteral("select top 1 QK_ID from GSCW_GongSiQianKuan_SJB where QK_QianKuanRenID=:b"), p)) {
    jx::ui::warning(this, kHello, QStringLiteral("当前会员没有欠款信息"));
    return;
  }
  // The chosen member (of any company) becomes the one listed and selected debtor, so a
  // settlement charges the member whose debts are shown.
  auto q = list()->setup().startQuery();
  q.condition = {QStringLiteral("KH_BianHao=:b"), p};
  q.scoped = false;
  list()->run(q);
  if (list()->rowCount() > 0) list()->selectRow(0);
  XianShiTimer();
}

void TJHuiYuanQianKuanJieSuan::XianShiTimer() {
  const int row = list()->selectedRow();
  debtor_ = row < 0 ? QString() : list()->cell(row, QStringLiteral("KH_BianHao")).trimmed();
  debtorName_ = row < 0 ? QString() : list()->cell(row, QStringLiteral("KH_MingCheng")).trimmed();
  jx::kit::ListQuery q{{QStringLiteral("QK_QianKuanRenID=:m"), {{QStringLiteral("m"), debtor_}}}, {}};
  q.scoped = false;
  debts->run(q);
  ListView2Change();
}

void TJHuiYuanQianKuanJieSuan::ListView2Change() {
  jx::Money sum;
  for (int i : debts->tickedRows())
    sum = sum + jx::sales::amountOf(debts->cell(i, QStringLiteral("QK_QianKuanJinE"))).value_or(jx::Money());
  const int row = debts->selectedRow();
  auto* batch = debtActions->button(QStringLiteral("批量结算"));
  if (row < 0) {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit6}) e->clear();
    Memo1->clear();
    Memo2->clear();
    Label10->setText(QStringLiteral("0.00元"));
    batch->setEnabled(false);
    return;
  }
  Label12->setText(shortest(sum) + QStringLiteral("元"));
  Edit5->setText(shortest(sum));
  batch->setEnabled(sum != jx::Money());
  auto c = [&](const char* source) { return debts->cell(row, QString::fromLatin1(source)).trimmed(); };
  Edit1->setText(c("QK_BianHao"));
  Edit2->setText(c("QK_FaPiaoHaoMa"));
  Edit3->setText(c("QK_LeiBie"));
  Edit6->setText(c("QK_QianKuanJinE"));
  Label10->setText(c("QK_QianKuanJinE") + QStringLiteral("元"));
  Memo1->setPlainText(c("QK_ShiYou"));
  Memo2->setPlainText(c("QK_ShuoMing"));
  Edit4->setText(c("QK_HaiKuanQiXian"));
}

void TJHuiYuanQianKuanJieSuan::SpeedButton3Click() {
  const int row = debts->selectedRow();
  if (row < 0 || debtor_.isEmpty()) return;
  context().goData();
  const QString amount = Edit6->text().trimmed();
  const auto a = jx::sales::amountOf(amount);
  jx::sales::CheckoutRequest r;
  r.I_DanHao = Edit1->text();
  r.C_LeiXing = QStringLiteral("欠款结算");
  r.memberId = debtor_;
  r.memberName = debtorName_;
  r.balance = r.discount = r.fees = r.tax = QStringLiteral("0");
  r.consumption = amount;
  r.payable = a ? jx::sales::text2(*a) : amount;
  r.creditShown = false;
  r.document = jx::sales::debtSettlement({{debts->cell(row, QStringLiteral("QK_ID")), Edit1->text(), amount}});
  r.posting = &checkout_;
  if (!jx::sales::openCheckout(context(), r, this)) return;

  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("会员单项还款单");
  d.BianHao = debtor_;
  d.ShuoMing = Memo2->toPlainText().trimmed();
  const auto paid = jx::sales::amountOf(context().fields().ShiFu);
  d.NeiRong = {{1, Edit1->text().trimmed()},
               {2, Edit2->text().trimmed()},
               {3, Edit3->text().trimmed()},
               {4, Memo1->toPlainText().trimmed() + QStringLiteral("元")},
               {5, (paid ? jx::sales::text2(*paid) : context().fields().ShiFu.trimmed()) + QStringLiteral("元")}};
  d.TiShi = QStringLiteral("还款成功，是否打印当前还款单");
  d.MoBan = QStringLiteral("会员单项还款单");
  jx::kit::DaYinDanJu(context(), d, this);
  settled();
}

void TJHuiYuanQianKuanJieSuan::SpeedButton4Click() {
  if (debts->selectedRow() < 0 || debtor_.isEmpty()) return;
  std::vector<jx::sales::Debt> chosen;
  std::vector<QStringList> lines;
  for (int i : debts->tickedRows()) {
    chosen.push_back({debts->cell(i, QStringLiteral("QK_ID")), debts->cell(i, QStringLiteral("QK_BianHao")).trimmed(),
                      debts->cell(i, QStringLiteral("QK_QianKuanJinE")).trimmed()});
    QStringList line;
    for (const QString& s : kDebtSources) line << debts->cell(i, s).trimmed();
    lines.push_back(line);
  }
  if (chosen.empty()) return;
  const QString amount = Edit5->text().trimmed();
  if (const QString refusal = jx::sales::repaymentRefusal(chosen, amount); !refusal.isEmpty()) {
    jx::ui::warning(this, kHello, refusal);
    Edit5->setFocus();
    return;
  }
  context().goData();
  const auto a = jx::sales::amountOf(amount);
  jx::sales::CheckoutRequest r;
  r.I_DanHao = Edit1->text();
  r.C_LeiXing = QStringLiteral("欠款结算");
  r.memberId = debtor_;
  r.memberName = debtorName_;
  r.balance = r.discount = r.fees = r.tax = QStringLiteral("0");
  r.consumption = amount;
  r.payable = a ? jx::sales::text2(*a) : amount;
  r.creditShown = false;
  r.document = jx::sales::debtSettlement(chosen);
  r.posting = &checkout_;
  if (!jx::sales::openCheckout(context(), r, this)) return;

  const int row = list()->selectedRow();
  auto debtorCell = [&](const char* source) { return row < 0 ? QString() : list()->cell(row, QString::fromLatin1(source)).trimmed(); };
  const auto paid = jx::sales::amountOf(context().fields().ShiFu);
  // Each debt's line says what it received and what remains of it.
  const auto shares = jx::sales::debtShares(chosen, context().fields().ShiFu);
  for (size_t i = 0; i < lines.size(); ++i) lines[i] << shares[i].received << shares[i].remains;
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("会员批量还款单");
  d.BianHao = debtor_;
  d.NeiRong = {{1, debtorCell("KH_MingCheng")},
               {2, debtorCell("KH_DianHua")},
               {3, debtorCell("KH_ShouJi")},
               {4, debtorCell("KH_DiZhi")},
               {5, (paid ? jx::sales::text2(*paid) : context().fields().ShiFu.trimmed()) + QStringLiteral("元")}};
  d.XiangXi = lines;
  d.TiShi = QStringLiteral("结算成功，是否打印当前会员欠款详细单");
  d.MoBan = QStringLiteral("会员欠款详细单");
  jx::kit::DaYinDanJu(context(), d, this);
  settled();
}

void TJHuiYuanQianKuanJieSuan::SpeedButton12Click() {
  const int row = list()->selectedRow();
  auto debtorCell = [&](const char* source) { return row < 0 ? QString() : list()->cell(row, QString::fromLatin1(source)).trimmed(); };
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("会员欠款详细表");
  d.BianHao = debtor_;
  d.NeiRong = {{1, debtorCell("KH_MingCheng")}, {2, debtorCell("KH_DianHua")}, {3, debtorCell("KH_ShouJi")},
               {4, debtorCell("KH_DiZhi")},     {5, debtorCell("QK_HeJi")}};
  for (int i = 0; i < debts->rowCount(); ++i) {
    QStringList line;
    for (const QString& s : kDebtSources) line << debts->cell(i, s).trimmed();
    line << QString() << debts->cell(i, QStringLiteral("QK_QianKuanJinE")).trimmed();  // nothing received: all remains
    d.XiangXi.push_back(line);
  }
  d.TiShi = QStringLiteral("是否打印当前会员欠款详细单");
  d.MoBan = QStringLiteral("会员欠款详细单");
  jx::kit::DaYinDanJu(context(), d, this);
}

void TJHuiYuanQianKuanJieSuan::settled() {
  // The debtor list is built again: a debtor without debts leaves it, one with debts left
  // shows the new total; the single-debt fields and the debt list follow the empty selection.
  list()->run(list()->setup().startQuery());
  XianShiTimer();
}

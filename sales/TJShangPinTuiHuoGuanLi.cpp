#include "sales/TJShangPinTuiHuoGuanLi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QVBoxLayout>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/account_postings.h"
#include "sales/public/amounts.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/deferred.h"
#include "kit/document_number.h"
#include "kit/line_grid.h"
#include "kit/paged_list.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "stock/public/product_page.h"
#include "kit/posting_attempt.h"

namespace {

using jx::kit::kHello;
const QString kCaption = QStringLiteral("商品退货管理");

// The product page as the return lists it: every product with its sale price, once per stock
// row of any company (a product without one once, stock empty).
jx::stock::ProductPageSetup returnProducts(jx::kit::ClientContext& ctx) {
  auto s = jx::stock::productPageSetup(jx::stock::ProductPageMember::StockIn, [&ctx] { return ctx.fields().GongSiID; });
  auto& l = s.list;
  l.windowName = kCaption;
  l.selectStr.replace(QStringLiteral("CP_JinHuoJia"), QStringLiteral("CP_XiaoShouJia"));
  l.columns[4] = {QStringLiteral("CP_XiaoShouJia"), QStringLiteral("单价"), 68, jx::kit::ColumnFormat::Money};
  l.startStatus = QStringLiteral("系统提示：共有 {n} 商品信息，合计：{m} 页，每页 {k} 条。 ");
  l.startQuery = [status = l.startStatus] { return jx::kit::ListQuery{{}, jx::kit::statusFrom(status)}; };
  s.addSingleHit = false;
  s.emptySearch = QStringLiteral("请输入商品信息");
  s.noSelection = QStringLiteral("请选择退货商品");
  s.addItem = true;
  s.searchFailed = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条商品信息，合计：{m} 页，每页 {k} 条。 ");
  s.categoryStatus = QStringLiteral("系统提示：当前类别共查询到 {n} 条商品信息，合计：{m} 页，每页 {k} 条。 ");
  return s;
}

QLineEdit* amountBox(const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
  return e;
}

}  // namespace

TJShangPinTuiHuoGuanLi::TJShangPinTuiHuoGuanLi(jx::kit::ClientContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx), attempt_(ctx, this) {
  // Widgets
  products = new jx::stock::ProductPage(returnProducts(ctx_), ctx_, this, this);
  products->ComboBox1->hide();  // the return has no product-type box
  jx::members::ChaXunHuiYuanSetup ms;
  ms.found = [this](const jx::members::MemberRow& row) {
    const QString rate = row.value(QStringLiteral("LB_SheKou")).trimmed();
    Edit2->setText(rate.isEmpty() ? QStringLiteral("0") : rate);
    StringGrid1->JiSuanHeJi();
    refundChanged();  // the points follow the member at once
    products->Edit8->setFocus();
  };
  ms.reset = [this] {
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
    Label25->setText(QStringLiteral("0"));
  };
  member = new jx::members::ChaXunHuiYuan(ms, ctx_, this);
  member->setTitle(QStringLiteral("客户会员信息"));
  auto* memo = new QPlainTextEdit(this);
  memo->setEnabled(false);
  member->setMemo(memo);
  jx::kit::LineGridSetup gs;
  gs.titles = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
               QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("合计"), QStringLiteral("说明"),
               QStringLiteral("类型")};
  gs.item = QStringLiteral("商品");  // "删除商品", "是否清空当前商品"
  StringGrid1 = new jx::kit::LineGrid(gs, this);
  Label2 = new QLabel(this);
  Label2->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  Edit2 = amountBox(QStringLiteral("0"), this);
  Edit3 = amountBox(QStringLiteral("0"), this);
  Edit4 = new QLineEdit(QStringLiteral("0"), this);
  Edit6 = new QLineEdit(this);
  Label10 = new QLabel(QStringLiteral("0"), this);
  Label12 = new QLabel(QStringLiteral("0.00"), this);
  Label19 = new QLabel(QStringLiteral("0.00"), this);
  Label25 = new QLabel(QStringLiteral("0"), this);
  Label15 = new QLabel(QStringLiteral("零元整"), this);
  SpeedButton1 = new QPushButton(QStringLiteral("退货"), this);
  SpeedButton12 = new QPushButton(QStringLiteral("关闭"), this);

  // Connections
  connect(products, &jx::stock::ProductPage::productPicked, this, [this](const jx::kit::GridProduct& p) {
    StringGrid1->TianJiaChanPin(p);
    products->Edit8->setFocus();
  });
  connect(StringGrid1, &jx::kit::LineGrid::totalsChanged, this, [this](const jx::kit::GridTotals& t) {
    Label10->setText(t.quantity);
    Label12->setText(t.amount);
    JiSuanZheJiu();
  });
  connect(Edit2, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.isEmpty()) jx::ui::warning(this, kHello, QStringLiteral("折旧率不能为空"));
    else JiSuanZheJiu();
  });
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) JiSuanZheJiu();
  });
  connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.isEmpty()) jx::ui::warning(this, kHello, QStringLiteral("折旧金额不能为空"));
    else JiSuanZheJiu();
  });
  connect(Edit4, &QLineEdit::textChanged, this, &TJShangPinTuiHuoGuanLi::refundChanged);
  connect(SpeedButton1, &QPushButton::clicked, this, &TJShangPinTuiHuoGuanLi::SpeedButton1Click);
  connect(SpeedButton12, &QPushButton::clicked, this, &TJShangPinTuiHuoGuanLi::SpeedButton12Click);
  connect(products, &jx::stock::ProductPage::exitRequested, SpeedButton12, &QPushButton::click);  // the list's "退出"
  products->list()->ChuShi()->setAction([this] {
    products->ChuShiTimer();
    newNumber();
  });

  // Layout
  auto* number = new QHBoxLayout;
  number->addWidget(new QLabel(QStringLiteral("单号："), this));
  number->addWidget(Label2);
  number->addStretch();
  auto* panel = new QGridLayout;
  int r = 0;
  auto row = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
    panel->addWidget(new QLabel(a, this), r, 0);
    panel->addWidget(wa, r, 1);
    panel->addWidget(new QLabel(b, this), r, 2);
    panel->addWidget(wb, r, 3);
    ++r;
  };
  row(QStringLiteral("折旧率"), Edit2, QStringLiteral("合计数量："), Label10);
  row(QStringLiteral("折旧金额"), Edit3, QStringLiteral("合计金额："), Label12);
  row(QStringLiteral("实退金额"), Edit4, QStringLiteral("折旧后金额："), Label19);
  row(QStringLiteral("摘要"), Edit6, QStringLiteral("清除积分："), Label25);
  // 大写 with the buttons on the last line: the grid above keeps six lines on a 768-pixel screen.
  auto* buttons = jx::kit::buttonRow(nullptr, {SpeedButton1, SpeedButton12});
  buttons->insertWidget(0, new QLabel(QStringLiteral("大写："), this));
  buttons->insertWidget(1, Label15, 1);
  buttons->insertLayout(2, number);
  // The member's description under the box, as on the sale page: beside it the page would not
  // fit a 1,366-pixel screen.
  memo->setMaximumHeight(40);
  auto* memberRow = new QVBoxLayout;
  memberRow->addWidget(member);
  memberRow->addWidget(memo);
  auto* right = new QVBoxLayout;
  right->setContentsMargins(4, 0, 0, 0);
  right->setSpacing(4);
  right->addLayout(memberRow);
  right->addWidget(StringGrid1, 1);
  right->addLayout(panel);
  right->addLayout(buttons);
  auto* rightBox = new QWidget(this);
  rightBox->setLayout(right);
  auto* split = new QSplitter(this);
  split->addWidget(products);
  split->addWidget(rightBox);
  split->setStretchFactor(1, 1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(split);

  // Title
  setWindowTitle(kCaption);
  setAttribute(Qt::WA_DeleteOnClose);
}

QString TJShangPinTuiHuoGuanLi::DanHao() const { return Label2->text().trimmed(); }

void TJShangPinTuiHuoGuanLi::newNumber() {
  jx::kit::startDocument(ctx_, Label2, QStringLiteral("TH"));
  setWindowTitle(kCaption + QStringLiteral("--") + Label2->text());
}

void TJShangPinTuiHuoGuanLi::JiSuanZheJiu() {
  const auto d = jx::sales::returnDepreciation(Label12->text(), Edit2->text(), Edit3->text());
  if (!d) return;
  if (Edit3->text() != d->amount) Edit3->setText(d->amount);
  Edit4->setText(d->refund);
  Label19->setText(d->refund);
}

void TJShangPinTuiHuoGuanLi::refundChanged() {
  const QString refund = Edit4->text();
  if (refund.isEmpty()) return;
  if (const auto m = jx::sales::amountOf(refund)) Label15->setText(jx::sales::DaXieJinE(*m));
  Label25->setText(jx::sales::returnPoints(refund, !member->Edit1->text().isEmpty()));
}

void TJShangPinTuiHuoGuanLi::SpeedButton1Click() {
  StringGrid1->JiSuanHeJi();
  if (Label10->text() == QStringLiteral("0")) {
    jx::ui::error(this, kHello, QStringLiteral("合计数量为0，请输入产品"));
    return;
  }
  if (Edit4->text().isEmpty() || Edit4->text() == QStringLiteral("0")) {
    jx::ui::error(this, kHello, QStringLiteral("实退金额不能为空或0"));
    return;
  }
  const auto& model = StringGrid1->model();
  const auto lines = model.document();
  if (lines.incompleteLine) {
    jx::ui::information(this, kHello, QStringLiteral("请输入商品数量或金额"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定当前商品退货"))) return;

  try {
    jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("TH"));
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    jx::ui::warning(this, kHello, QStringLiteral("商品退货失败"));
    return;
  }
  using jx::kit::LineColumn;
  jx::sales::ReturnDocument doc{DanHao(), member->memberNumber(), Label25->text(), Label10->text(), Label12->text(),
                                Edit4->text(), Edit6->text(), {}};
  std::vector<QStringList> printed;
  for (int line : lines.lines) {
    auto c = [&](int col) { return model.cell(line, col).trimmed(); };
    doc.lines.push_back({c(jx::kit::kCode), c(jx::kit::kQuantity), c(jx::kit::kPrice), c(jx::kit::kAmount), c(jx::kit::kRemark)});
    printed.push_back({c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8)});
  }
  // The refund and every line in one posting; a lost answer retried under the same id.
  QStringList content{doc.DanHao, doc.HuiYuanID, doc.JiFen, doc.ShuLiang, doc.HeJiJinE, doc.ZhiFuJinE, doc.ShuoMing};
  for (const auto& l : printed) content << l;
  ctx_.goData();
  jx::posting::Outcome out;
  if (attempt_.open() && content == requestDoc_) {
    out = attempt_.resend();
  } else {
    // Lines changed after a lost answer: whether the confirmed return landed is read first.
    if (attempt_.open()) {
      const auto read = attempt_.readBack();
      if (read.unknown()) {
        jx::ui::warning(this, kHello, jx::kit::unknownOutcomeText(QStringLiteral("商品退货")));
        return;
      }
      if (read.posted()) {
        jx::ui::information(this, kHello, QStringLiteral("该退货单已按原单退货成功，未按修改后的内容退货"));
        StringGrid1->clearWithoutAsking();
        StringGrid1->JiSuanHeJi();
        newNumber();
        return;
      }
    }
    requestDoc_ = content;
    out = attempt_.post({jx::sales::returnPosting(ctx_, doc)});
  }
  // A refusal posted nothing and says why; without an answer the return may have landed: it is
  // never called failed, and pressing again with the same lines resends it.
  if (out.unknown()) {
    jx::ui::warning(this, kHello, jx::kit::unknownOutcomeText(QStringLiteral("商品退货")));
    return;
  }
  if (!out.posted()) {
    jx::ui::warning(this, kHello, jx::kit::failedBecause(QStringLiteral("商品退货失败"),
                                                         out.refused() ? std::optional(out.refusal) : std::nullopt));
    return;
  }
  member->refreshFigures();  // the points the return cleared

  auto money = [](const QString& t) {
    const auto m = jx::sales::amountOf(t);
    return (m ? jx::sales::text2(*m) : t.trimmed()) + QStringLiteral("元");
  };
  const auto points = jx::sales::amountOf(Label25->text());
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("商品退货详细单");
  d.BianHao = DanHao();
  d.NeiRong = {{1, Edit2->text().trimmed()},
               {2, money(Edit3->text())},
               {5, Edit6->text().trimmed()},
               {6, Label10->text()},
               {7, money(Label12->text())},
               {8, money(Label19->text())},
               {9, money(Edit4->text())},
               {10, points ? jx::sales::text0(*points) : Label25->text().trimmed()},
               {11, member->Edit9->text().trimmed()}};
  d.XiangXi = printed;
  d.TiShi = QStringLiteral("退货成功，是否打印当前退货信息");
  d.MoBan = QStringLiteral("商品退货单");
  jx::kit::DaYinDanJu(ctx_, d, this);

  // The next document: the member, rate, typed depreciation, remark and points stay.
  StringGrid1->clearWithoutAsking();
  StringGrid1->JiSuanHeJi();
  newNumber();
  products->list()->FenYeChaXun();
}

void TJShangPinTuiHuoGuanLi::SpeedButton12Click() {
  if (jx::ui::question(this, kHello, QStringLiteral("是否退出当前商品退货管理"))) close();
}

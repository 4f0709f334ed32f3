#include "sales/TJShangPinTuiHuoGuanLi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/account_postings.h"
#include "sales/public/amounts.h"
#include "kit/client_context.h"
#include "kit/inputs.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "kit/first_show.h"
#include "stock/public/product_page.h"

namespace {

using jx::kit::kHello;
const QString kCaption = QStringLiteral("商品退货管理");

// The product page as the return lists it: every product with its sale price, once per stock
// row of any company (a product without one once, stock empty).
jx::kit::LineGridSetup returnGrid() {
  auto g = jx::kit::LineGridSetup::products(QStringLiteral("单价"));
  g.item = QStringLiteral("商品");  // "删除商品", "是否清空当前商品"
  return g;
}

jx::stock::ProductPageSetup returnProducts(jx::kit::ClientContext& ctx) {
  auto s = jx::stock::productPageSetup(jx::stock::ProductPageMember::StockIn, [&ctx] { return ctx.fields().GongSiID; });
  auto& l = s.list;
  l.windowName = kCaption;
  l.pageSizeUnbounded = true;
  l.pauseAfterJump = false;
  s.categoryPause = false;
  l.selectStr.replace(QStringLiteral("CP_JinHuoJia"), QStringLiteral("CP_XiaoShouJia"));
  l.columns[4] = {QStringLiteral("CP_XiaoShouJia"), QStringLiteral("单价"), 68, jx::kit::ColumnFormat::Money};
  l.startStatus = QStringLiteral("系统提示：共有 {n} 商品信息，合计：{m} 页，每页 {k} 条。 ");
  l.startQuery = [status = l.startStatus] { return jx::kit::ListQuery{{}, jx::kit::statusFrom(status)}; };
  s.addSingleHit = false;
  s.emptySearch = QStringLiteral("请输入商品信息");
  s.emptySearchRuns = false;
  s.noSelection = QStringLiteral("请选择退货商品");
  s.addItem = true;
  s.searchFailed = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");
  s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条商品信息，合计：{m} 页，每页 {k} 条。 ");
  s.categoryStatus = QStringLiteral("系统提示：当前类别共查询到 {n} 条商品信息，合计：{m} 页，每页 {k} 条。 ");
  s.pickHint = QStringLiteral("商品选择");
  s.startTakesFocus = false;    // the member box has it from the showing
  s.refreshKeepsNumber = true;  // only a new page size starts a new document
  return s;
}

}  // namespace

TJShangPinTuiHuoGuanLi::TJShangPinTuiHuoGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DocumentPage(ctx, {QStringLiteral("TH"), returnGrid(), QStringLiteral("退货")}, parent), ctx_(ctx) {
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
  memo->setMaximumHeight(40);
  member->setMemo(memo);
  Label2->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  Edit2 = jx::kit::numberBox(this, QStringLiteral("0"));
  Edit3 = jx::kit::numberBox(this, QStringLiteral("0"));
  Edit4 = new QLineEdit(QStringLiteral("0"), this);
  Edit6 = new QLineEdit(this);
  Label19 = new QLabel(QStringLiteral("0.00"), this);
  Label25 = new QLabel(QStringLiteral("0"), this);
  Label15 = new QLabel(QStringLiteral("零元整"), this);
  SpeedButton12 = closeButton();

  // Connections
  products->serve(*this, false);
  connect(products, &jx::stock::ProductPage::productPicked, this, [this](const jx::kit::GridProduct& p) {
    // A product that already has its line: the operator goes on at that line's quantity.
    const bool newLine = jx::kit::LineGridModel(StringGrid1->model()).add(p).added;
    if (StringGrid1->TianJiaChanPin(p) && newLine) products->Edit8->setFocus();
  });
  // A recount that leaves the total as it was (the posting's own, a key in the grid) keeps a
  // refund typed by hand; a new total computes the refund again.
  connect(StringGrid1, &jx::kit::LineGrid::totalsChanged, this, [this] {
    if (Label12->text() != depreciatedTotal_) JiSuanZheJiu();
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
  });
  // Set by the window too ("重置" puts "0"): the refund follows every amount the box shows.
  connect(Edit3, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!t.isEmpty()) JiSuanZheJiu();
  });
  connect(Edit4, &QLineEdit::textChanged, this, &TJShangPinTuiHuoGuanLi::refundChanged);
  connect(SpeedButton1, &QAbstractButton::clicked, this, &TJShangPinTuiHuoGuanLi::SpeedButton1Click);

  // Layout: 大写 with the number and the commands on the last line, so the grid keeps six lines
  // on a 768-pixel screen; the member's description under its box, as on the sale page.
  describe({.title = kCaption,
            .numberInTitle = true,
            .closeQuestion = QStringLiteral("是否退出当前商品退货管理"),
            .products = products,
            .column = {jx::kit::across(member), jx::kit::across(memo), jx::kit::across(StringGrid1, 1),
                       jx::kit::table({{{"折旧率", Edit2}, {"合计数量：", Label10}},
                                       {{"折旧金额", Edit3}, {"合计金额：", Label12}},
                                       {{"实退金额", Edit4}, {"折旧后金额：", Label19}},
                                       {{"摘要", Edit6}, {"清除积分：", Label25}}}),
                       jx::kit::line({{"大写：", Label15, 1}, {"单号：", Label2}, {SpeedButton1}, {SpeedButton12}})},
            .columnMargins = {4, 0, 0, 0},
            .columnSpacing = 4,
            .carried = {products, member, StringGrid1, Edit2, Edit3, Edit4, Edit6},
            .enterMovesOn = true});
  setAttribute(Qt::WA_DeleteOnClose);
  jx::kit::onFirstShow(this, [this] { member->Edit11->setFocus(); });
}

void TJShangPinTuiHuoGuanLi::JiSuanZheJiu() {
  const auto d = jx::sales::returnDepreciation(Label12->text(), Edit2->text(), Edit3->text());
  if (!d) return;
  depreciatedTotal_ = Label12->text();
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
  if (posting().settleOpen()) return;  // the inputs are locked as sent: it goes again as it was
  StringGrid1->JiSuanHeJi();
  if (Label10->text() == QStringLiteral("0")) {
    jx::ui::error(this, kHello, QStringLiteral("合计数量为0，请输入产品"));
    return;
  }
  if (Edit4->text().isEmpty() || Edit4->text() == QStringLiteral("0")) {
    jx::ui::error(this, kHello, QStringLiteral("实退金额不能为空或0"));
    return;
  }
  if (!jx::sales::amountOf(Edit4->text())) {  // posted as typed, so it must be an amount
    jx::ui::error(this, kHello, QStringLiteral("“%1”不是有效的数字").arg(Edit4->text()));
    Edit4->setFocus();
    return;
  }
  const auto& model = StringGrid1->model();
  const auto lines = model.document();
  if (lines.incompleteLine) {
    jx::ui::services().messageBox(this, kHello, QStringLiteral("请输入商品数量或金额"), jx::ui::Icon::None, jx::ui::Buttons::Ok);
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定当前商品退货"))) return;

  QString number;
  try {
    number = documentNumber();
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    jx::ui::warning(this, kHello, QStringLiteral("商品退货失败"));
    return;
  }
  jx::sales::ReturnDocument doc{number, member->memberNumber(), Label25->text(), Label10->text(), Label12->text(),
                                Edit4->text(), Edit6->text(), {}};
  for (const QStringList& l : lineCells({jx::kit::kCode, jx::kit::kQuantity, jx::kit::kPrice, jx::kit::kAmount, jx::kit::kRemark}))
    doc.lines.push_back({l[0], l[1], l[2], l[3], l[4]});
  // The slip is what is sent: a remark or refund typed after a lost answer never reaches it.
  const jx::kit::DanJu slip = returnSlip(doc);
  ctx_.goData();
  jx::kit::PostingTexts texts{QStringLiteral("商品退货失败"), QStringLiteral("商品退货")};
  texts.document = QStringLiteral("单号") + doc.DanHao;
  texts.landed = texts.document + QStringLiteral("，实退金额") + jx::kit::bookedAmount(doc.ZhiFuJinE) + QStringLiteral("元");
  posting().post(jx::sales::returnPosting(ctx_, doc), texts, [this, slip](const jx::posting::Outcome&) { returned(slip); });
}

jx::kit::DanJu TJShangPinTuiHuoGuanLi::returnSlip(const jx::sales::ReturnDocument& doc) const {
  const auto points = jx::sales::amountOf(doc.JiFen);
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("商品退货详细单");
  d.BianHao = doc.DanHao.trimmed();
  d.NeiRong = {{1, Edit2->text().trimmed()},
               {2, jx::sales::receiptAmount(Edit3->text())},
               {5, doc.ShuoMing.trimmed()},
               {6, doc.ShuLiang},
               {7, jx::sales::receiptAmount(doc.HeJiJinE)},
               {8, jx::sales::receiptAmount(Label19->text())},
               {9, jx::sales::receiptAmount(doc.ZhiFuJinE)},
               {10, points ? jx::sales::text0(*points) : doc.JiFen.trimmed()},
               {11, member->Edit9->text().trimmed()}};
  d.XiangXi = lineCells({1, 2, 3, 4, 5, 6, 7, 8});
  d.TiShi = QStringLiteral("退货成功，是否打印当前退货信息");
  d.MoBan = QStringLiteral("商品退货单");
  return d;
}

void TJShangPinTuiHuoGuanLi::returned(const jx::kit::DanJu& slip) {
  member->refreshFigures();  // the points the return cleared
  jx::kit::DaYinDanJu(ctx_, slip, this);

  // The next document: the member, rate, typed depreciation, remark and points stay.
  clearLines();
  newNumber();
  products->list()->FenYeChaXun();
}

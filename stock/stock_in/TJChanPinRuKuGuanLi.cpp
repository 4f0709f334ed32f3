// The stock-in window: its controls, the discount pass and the posting with its print; the
// rules are in stock_in_rules.cpp, the page and grid are the stock documents' shared pieces.
#include "stock/stock_in/TJChanPinRuKuGuanLi.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/postings/document_number.h"
#include "kit/first_show.h"
#include "kit/inputs.h"
#include "kit/lists/paged_list.h"
#include "kit/print_staging.h"
#include "kit/data_call.h"
#include "stock/public/product_page.h"
#include "stock/public/supplier_chooser.h"
#include "kit/texts.h"

namespace {

using jx::kit::kHello;
// The window's title, which is also the caption it is registered under.
const QString kCaption = QStringLiteral("产品入库管理");

// The stock documents' line grid, with the stock-in's headings for the price and line-total
// columns.
jx::kit::LineGridSetup stockInGrid() {
  return jx::kit::LineGridSetup::products(QStringLiteral("入库价格"), QStringLiteral("单项合计"));
}

}  // namespace

// Builds on the shared stock document page with "RK", the same prefix that documentNumberIn is
// given at posting.
TJChanPinRuKuGuanLi::TJChanPinRuKuGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : StockDocumentPage(ctx, jx::stock::ProductPageMember::StockIn,
                        {QStringLiteral("RK"), stockInGrid(), QStringLiteral("入库")},
                        parent),
      ctx_(ctx) {
  setObjectName(QStringLiteral("TJChanPinRuKuGuanLi"));
  // Grid is only another name for the base's StringGrid1, so the base must have created it before
  // the connections below.
  Grid = StringGrid1;

  // Widgets
  CalendarPicker1 = new QDateEdit(this);
  CalendarPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  CalendarPicker1->setCalendarPopup(true);
  Edit1 = new QLineEdit(this);
  Edit1->setReadOnly(true);
  SpeedButton3 = new QToolButton(this);
  SpeedButton3->setText(QStringLiteral("…"));
  // digits and one "." at most: what is typed stays a number ("1..2" cannot be stored as an amount)
  Edit2 = jx::kit::numberBox(this, QStringLiteral("0"), jx::kit::Digits::OnePoint);
  Edit3 = jx::kit::numberBox(this, QStringLiteral("0"), jx::kit::Digits::OnePoint);
  Edit4 = jx::kit::numberBox(this, QStringLiteral("0"), jx::kit::Digits::OnePoint);
  Edit5 = jx::kit::numberBox(this, QStringLiteral("0"), jx::kit::Digits::OnePoint);
  Label19 = new QLabel(QStringLiteral("0.00"), this);
  // The paid box starts empty rather than "0"; it is filled by totalsChanged or by the discount
  // pass.
  Edit7 = jx::kit::numberBox(this, QString(), jx::kit::Digits::OnePoint);
  auto* payment = new QGroupBox(QStringLiteral("付款方式"), this);
  RadioButton5 = new QRadioButton(QStringLiteral("现金"), payment);
  RadioButton4 = new QRadioButton(QStringLiteral("银联"), payment);
  RadioButton3 = new QRadioButton(QStringLiteral("欠款"), payment);
  RadioButton5->setChecked(true);
  auto* summary = new QGroupBox(QStringLiteral("摘要"), this);
  Memo1 = new QPlainTextEdit(summary);
  Memo1->setFixedHeight(48);

  // Connections
  connect(Grid, &jx::kit::LineGrid::totalsChanged, this, &TJChanPinRuKuGuanLi::totalsChanged);
  // Enter in the grid returns focus to the product page's Edit8, the same box that gets focus on
  // first show.
  connect(Grid, &jx::kit::LineGrid::enterPressed, page->Edit8, [this] { page->Edit8->setFocus(); });
  for (QLineEdit* box : {Edit2, Edit3, Edit4, Edit5})
    connect(box, &QLineEdit::textEdited, this, [this, box] { JiSuanYouHui(box); });
  connect(SpeedButton1, &QAbstractButton::clicked, this, &TJChanPinRuKuGuanLi::SpeedButton1Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TJChanPinRuKuGuanLi::SpeedButton3Click);

  // Layout: the product page beside the document, as on the sale page: one above the other,
  // the grid had a line left on a 768-pixel screen.
  auto* pay = new QHBoxLayout(payment);
  for (auto* r : {RadioButton5, RadioButton4, RadioButton3}) pay->addWidget(r);
  (new QVBoxLayout(summary))->addWidget(Memo1);
  auto* supplier = new QHBoxLayout;
  supplier->addWidget(Edit1, 1);
  supplier->addWidget(SpeedButton3);
  using jx::kit::DocumentCell;
  const auto gap = DocumentCell::spaceAlone(16);
  describe({.title = kCaption,
            .closeQuestion = QStringLiteral("是否退出当前入库单"),
            .products = page,
            .column = {jx::kit::table({{{"单号：", Label2}, {"入库时间", CalendarPicker1}, {"供应商", supplier}},
                                       {{"优惠率", Edit2}, {"优惠金额", Edit3}, {"相关费用", Edit4}},
                                       {{"税收", Edit5}, {"实付金额", Edit7}, DocumentCell(payment).spanning(2)}}),
                       jx::kit::across(Grid, 1),
                       jx::kit::line({{"合计数量：", Label10}, gap, {"合计金额：", Label12}, gap, {"优惠后金额：", Label19}, gap,
                                      DocumentCell::stretchAlone(), {SpeedButton1}, {SpeedButton2}}),
                       jx::kit::across(summary)},
            // The document as its posting carries it, locked while the posting's outcome is unknown.
            .carried = {page, Grid, CalendarPicker1, SpeedButton3, Edit2, Edit3, Edit4, Edit5, Edit7, RadioButton5, RadioButton4,
                        RadioButton3, Memo1},
            .enterMovesOn = true});
  // The date is set when the window is first shown, so it is that day's date, not the day of
  // construction.
  jx::kit::onFirstShow(this, [this] {
    CalendarPicker1->setDate(ctx_.ui().now().date());
    page->Edit8->setFocus();
  });
}

// Keeps totalAmount_ in step with the grid and writes a new total into the paid and after-discount
// boxes, which drops any discount shown. The one exception is the posting's own totals pass when
// the total has not moved: a total of 200 with 160 paid after a discount then stays at 160.
void TJChanPinRuKuGuanLi::totalsChanged(const jx::kit::GridTotals& totals) {
  // The posting's own pass leaves a discount the operator applied to the same total.
  const bool keep = keepPaid_ && totals.amount == totalAmount_;
  // Saved before the early return, so the next discount pass uses the latest total even when the
  // boxes are kept.
  totalAmount_ = totals.amount;
  if (keep) return;
  Edit7->setText(totals.amount);
  Label19->setText(totals.amount);
}

void TJChanPinRuKuGuanLi::JiSuanYouHui(QLineEdit* changed) {
  // A box the operator has emptied is warned about and leaves the other boxes as they were; the
  // last branch covers Edit5.
  if (changed->text().isEmpty()) {
    const QString warning = changed == Edit2   ? QStringLiteral("优惠率不能为空")
                            : changed == Edit3 ? QStringLiteral("优惠金额不能为空")
                            : changed == Edit4 ? QStringLiteral("相关费用不能为空")
                                               : QStringLiteral("税收不能为空");
    jx::ui::warning(this, kHello, warning);
    return;
  }
  const auto out = jx::stock::computeDiscount({Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), totalAmount_});
  // With no outcome (an empty rate or total, text that is no amount, or a value out of range),
  // every box stays unchanged.
  if (!out) return;
  // Only the rate path returns an amount, so with rate "0" the typed discount is never
  // overwritten.
  if (out->amount) Edit3->setText(*out->amount);
  Edit7->setText(out->paid);
  Label19->setText(out->paid);
}

void TJChanPinRuKuGuanLi::SpeedButton3Click() {
  if (!jx::stock::chooseSupplier(ctx_, this)) return;  // "放弃": the earlier supplier stays
  // The code is kept apart from the name box because the posting sends the code and the print
  // shows the name.
  supplierCode_ = ctx_.fields().ShuJuID;
  Edit1->setText(ctx_.fields().LinShi);
}

// Gathers the window's state as texts; the grid goes in as a pointer to its model, so the document
// reads the lines as they stand when it is used.
jx::stock::StockInDocument TJChanPinRuKuGuanLi::document() const {
  jx::stock::StockInDocument d;
  d.company = ctx_.fields().GongSiID;
  d.operatorId = ctx_.fields().CaoZuoYuanID;
  d.number = Label2->text();
  d.supplierCode = supplierCode_;
  d.supplierName = Edit1->text();
  d.date = CalendarPicker1->date();
  d.rate = Edit2->text();
  d.discount = Edit3->text();
  d.fees = Edit4->text();
  d.tax = Edit5->text();
  d.summary = Memo1->toPlainText();
  d.totalQuantity = Label10->text();
  d.totalAmount = Label12->text();
  d.afterDiscount = Label19->text();
  d.paid = Edit7->text();
  d.payment = RadioButton4->isChecked()   ? jx::stock::Payment::Card
              : RadioButton3->isChecked() ? jx::stock::Payment::Debt
                                          : jx::stock::Payment::Cash;
  d.grid = &Grid->model();
  return d;
}

// Order of steps: recompute the totals, fetch the number into Label2, build the document, check
// the refusals, ask, then post. The number must already be in Label2 when document() reads it.
void TJChanPinRuKuGuanLi::SpeedButton1Click() {
  if (posting_.settleOpen()) return;  // sent, its answer lost: resent as it was, nothing asked again
  // keepPaid_ is set only around this totals pass, so a discounted paid amount survives it.
  keepPaid_ = true;
  Grid->JiSuanHeJi();
  keepPaid_ = false;
  // A failed number fetch marks the data connection as failed and stops before anything is checked
  // or posted.
  try {
    jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("RK"));
  } catch (const jx::remote::RemoteError& e) {
    ctx_.dataFailed();
    jx::ui::error(this, kHello, QString::fromUtf8(e.what()));
    return;
  }
  const auto doc = document();
  if (const QString refusal = jx::stock::stockInRefusal(doc); !refusal.isEmpty()) {
    // A line left incomplete is told in a plain box, the other refusals in error boxes.
    const bool plain = refusal == QStringLiteral("请输入产品数量或金额");
    jx::ui::services().messageBox(this, kHello, refusal, plain ? jx::ui::Icon::None : jx::ui::Icon::Error, jx::ui::Buttons::Ok);
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否入库当前产品"))) return;

  ctx_.goData();
  jx::kit::PostingTexts texts{QStringLiteral("产品入库失败"), QStringLiteral("产品入库")};
  texts.landed = jx::kit::documentLanded(doc.number, doc.totalQuantity, doc.totalAmount);
  // Only a taken number gets its own text; any other refusal yields an empty text here.
  texts.refused = [number = doc.number](const jx::posting::Refusal& r) {
    return r.reason == jx::posting::Reason::NumberTaken ? QStringLiteral("当前单号已存在：") + number : QString();
  };
  // The voucher's time is taken at the press that sends the document, not when the document was
  // built.
  posting_.post(jx::stock::stockStep(jx::kit::callerArgs(ctx_), jx::stock::stockInPosting(doc, ctx_.ui().now())), texts,
                [this, doc](const jx::posting::Outcome&) {
                  // The print is built before the grid is cleared, because doc reads its lines
                  // through the pointer to the grid's model.
                  jx::kit::DaYinDanJu(ctx_, jx::stock::stockInPrint(doc), this);
                  // A new document; supplier, date, discount, fees, tax, payment and summary stay.
                  Grid->clearWithoutAsking();
                  Grid->JiSuanHeJi();
                  page->list()->ChuShi()->start();
                });
}

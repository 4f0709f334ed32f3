#include "sales/TJShangPinXiaoFeiGuanLi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/public/amounts.h"
#include "sales/sale_posting.h"
#include "kit/client_context.h"
#include "kit/inputs.h"
#include "kit/postings/line_grid.h"
#include "kit/print_staging.h"
#include "kit/texts.h"
#include "staff/public/staff_chooser.h"
#include "kit/first_show.h"
#include "stock/public/product_page.h"

namespace {

using jx::kit::kHello;
const QString kReadFailed = QStringLiteral("数据读取失败，请确定数据连接或更新数据连接");

}  // namespace

TJShangPinXiaoFeiGuanLi::TJShangPinXiaoFeiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : DocumentPage(ctx, {QStringLiteral("XF"), jx::kit::LineGridSetup::products(QStringLiteral("销售单价"), QStringLiteral("单项合计")), QStringLiteral("结算")}, parent), ctx_(ctx), checkout_(ctx, posting_),
      suspension_(ctx, posting_, *this, ctx.fields().GongNeng == QStringLiteral("2") ? ctx.fields().ShuJu1 : QString(), ctx.fields().ShuJu2) {
  // The page acts on the request it was opened with; a later print request changes GongNeng.
  mode_ = ctx_.fields().GongNeng;

  // Widgets
  page = new jx::stock::ProductPage(
      jx::stock::productPageSetup(jx::stock::ProductPageMember::Sale, [&ctx] { return ctx.fields().GongSiID; }), ctx_, this, this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setEnabled(false);
  Memo1->setMaximumHeight(48);
  jx::members::ChaXunHuiYuanSetup box;
  box.found = [this](const jx::members::MemberRow& row) {
    const QString rate = row.value(QStringLiteral("LB_SheKou")).trimmed();
    Edit2->setText(rate.isEmpty() ? QStringLiteral("0") : rate);
    page->Edit8->setFocus();
  };
  box.reset = [this] {
    Edit2->setText(QStringLiteral("0"));
    Edit3->setText(QStringLiteral("0"));
  };
  member = new jx::members::ChaXunHuiYuan(box, ctx_, this);
  member->setTitle(QStringLiteral("客户会员信息"));
  member->setMemo(Memo1);
  Edit2 = jx::kit::numberBox(this, QStringLiteral("0"));
  Edit3 = jx::kit::numberBox(this, QStringLiteral("0"));
  Edit4 = jx::kit::numberBox(this, QStringLiteral("0"));
  Edit5 = jx::kit::numberBox(this, QStringLiteral("0"));
  Edit6 = new QPlainTextEdit(this);
  Edit6->setMaximumHeight(48);
  Edit7 = new QLineEdit(this);
  Edit7->setEnabled(false);
  Edit7->setPlaceholderText(QStringLiteral("请选择提成员工"));
  Label2->setText(QStringLiteral("0000000000"));
  Label19 = new QLabel(QStringLiteral("0.00"), this);
  Label25 = new QLabel(QStringLiteral("零元整"), this);
  SpeedButton8 = new QPushButton(QStringLiteral("选择"), this);
  SpeedButton5 = new QPushButton(QStringLiteral("挂单"), this);
  SpeedButton2 = closeButton();

  // Connections
  page->serve(*this, false);
  page->list()->ChuShi()->setAction([this] { ChuShiTimer(); });
  connect(page, &jx::stock::ProductPage::productPicked, this, &TJShangPinXiaoFeiGuanLi::pick);
  connect(StringGrid1, &jx::kit::LineGrid::totalsChanged, this, [this] { JiSuanYouHui(); });
  connect(StringGrid1, &jx::kit::LineGrid::cellTyped, this, [this](int line, int column) {
    if (column == jx::kit::kQuantity) checkQuantity(line);
  });
  const struct {
    QLineEdit* edit;
    const char* empty;
  } inputs[] = {{Edit2, "优惠率不能为空"}, {Edit3, "优惠金额不能为空"}, {Edit4, "相关费用不能为空"}, {Edit5, "税收不能为空"}};
  for (const auto& in : inputs) {
    connect(in.edit, &QLineEdit::textChanged, this, [this] { JiSuanYouHui(); });
    connect(in.edit, &QLineEdit::textEdited, this, [this, empty = QString::fromUtf8(in.empty)](const QString& text) {
      if (text.trimmed().isEmpty()) jx::ui::warning(this, kHello, empty);
    });
  }
  connect(SpeedButton8, &QPushButton::clicked, this, &TJShangPinXiaoFeiGuanLi::SpeedButton8Click);
  connect(SpeedButton1, &QAbstractButton::clicked, this, &TJShangPinXiaoFeiGuanLi::SpeedButton1Click);
  connect(SpeedButton5, &QPushButton::clicked, this, [this] { suspension_.suspend(); });

  // Layout: the four figures on one line, so the grid keeps six lines on a 768-pixel screen.
  using jx::kit::DocumentCell;
  describe({.title = QStringLiteral("商品消费管理"),
            .numberInTitle = true,
            .closeQuestion = QStringLiteral("是否退出当前商品消费"),
            .products = page,
            .column = {jx::kit::across(member), jx::kit::across(Memo1),
                       jx::kit::line({{"单号：", Label2}, DocumentCell::stretchAlone(), {"合计数量：", Label10},
                                      {"合计金额：", Label12}, {"优惠后金额：", Label19}}),
                       jx::kit::across(StringGrid1, 1),
                       jx::kit::table({{{"优惠率", Edit2}, {"折"}, {"优惠金额", Edit3}, {"相关费用", Edit4}, {"税收", Edit5}},
                                       {DocumentCell("摘要", Edit6).spanning(8)}}),
                       jx::kit::line({{"提成员工", Edit7, 1}, {SpeedButton8}}),
                       jx::kit::line({{"大写：", Label25, 1}, {SpeedButton1}, {SpeedButton5}, {SpeedButton2}})},
            .columnMargins = {4, 0, 0, 0},
            .columnSpacing = 4,
            // Locked as sent while a settle's outcome is unknown.
            .carried = {page, member, StringGrid1, Edit2, Edit3, Edit4, Edit5, Edit6, SpeedButton8, SpeedButton5}});
  setAttribute(Qt::WA_DeleteOnClose);
  jx::kit::onFirstShow(this, [this] { member->Edit11->setFocus(); });

  // A booked settle (also one a deferred resend or a read-back found landed): its receipt, then
  // a new document.
  checkout_.onBooked([this](const jx::sales::CheckoutBooking& b) {
    if (sent_ && sent_->DanHao.trimmed() == b.input.DanHao.trimmed()) paid(*sent_, b.facts);
  });
}

void TJShangPinXiaoFeiGuanLi::ChuShiTimer() {
  page->ChuShiTimer();
  const QString mode = mode_;
  mode_.clear();  // a re-armed start (a new page size) reloads the list, not the document
  if (mode == QStringLiteral("1")) {
    newNumber();
  } else if (mode == QStringLiteral("2")) {
    suspension_.resume();
  }
}

jx::sales::SaleDocument TJShangPinXiaoFeiGuanLi::document() const {
  jx::sales::SaleDocument d;
  d.DanHao = Label2->text().trimmed();
  d.memberId = member->memberNumber();
  d.memberName = member->Edit9->text().trimmed();
  d.balance = member->Edit12->text().trimmed();
  d.expiry = member->memberNumber().isEmpty() ? QString() : member->member().value(QStringLiteral("KH_YouXiaoQiXian"));
  d.rate = Edit2->text();
  d.discount = Edit3->text();
  d.fees = Edit4->text();
  d.tax = Edit5->text();
  d.remark = Edit6->toPlainText().trimmed();
  d.staffId = staffId_;
  const auto& m = StringGrid1->model();
  for (int line = 1; line <= m.lines(); ++line)
    d.lines.push_back({m.cell(line, jx::kit::kCode), m.cell(line, jx::kit::kName), m.cell(line, jx::kit::kSpec),
                       m.cell(line, jx::kit::kUnit), m.cell(line, jx::kit::kQuantity), m.cell(line, jx::kit::kPrice),
                       m.cell(line, jx::kit::kAmount), m.cell(line, jx::kit::kRemark)});
  jx::sales::totals(d);
  jx::sales::discounted(d);
  return d;
}

void TJShangPinXiaoFeiGuanLi::showDocument(const jx::sales::SaleDocument& d) {
  Label2->setText(d.DanHao);
  Edit2->setText(d.rate.trimmed());
  Edit3->setText(d.discount.trimmed());
  Edit4->setText(d.fees.trimmed());
  Edit5->setText(d.tax.trimmed());
  Edit6->setPlainText(d.remark.trimmed());
  // The member's present level rate replaces the stored one.
  member->Edit11->setText(d.memberId.trimmed());
  if (!d.memberId.trimmed().isEmpty()) member->ChaXun();
  StringGrid1->clearWithoutAsking();
  for (const auto& l : d.lines) StringGrid1->putLine({l.code, l.name, l.guiGe, l.unit, l.quantity, l.price, l.note});
  JiSuanYouHui();
  StringGrid1->focusQuantity(std::max(0, static_cast<int>(d.lines.size()) - 1));  // the line loaded last is the current one
}

void TJShangPinXiaoFeiGuanLi::clearNumber() { Label2->clear(); }

void TJShangPinXiaoFeiGuanLi::JiSuanYouHui() {
  jx::sales::SaleDocument d = document();
  Label10->setText(d.totalQuantity);
  Label12->setText(d.totalAmount);
  // An emptied or unreadable amount leaves the payable as it was (the operator was told).
  if (!jx::sales::discounted(d).isEmpty()) return;
  if (jx::sales::amountOf(Edit2->text()).value_or(jx::Money()) != jx::Money()) Edit3->setText(d.discount);
  Label19->setText(d.payable);
  Label25->setText(jx::sales::DaXieJinE(jx::sales::amountOf(d.payable).value_or(jx::Money())));  // discounted() made it
}

void TJShangPinXiaoFeiGuanLi::XinJianDanJu() {
  StringGrid1->clearWithoutAsking();
  suspension_.forgetResumed();
  newNumber();
  page->list()->FenYeChaXun();  // the stock shown after the sale
}

void TJShangPinXiaoFeiGuanLi::pick(const jx::kit::GridProduct& p, bool fromList) {
  // A product picked from the list must be in stock; the single hit of a search goes in as it is.
  if (fromList && jx::sales::amountOf(p.quantity).value_or(jx::Money()) <= jx::Money()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前产品库存不足"));
    return;
  }
  // A product picked that already has its line: the operator goes on at that line's quantity.
  const bool newLine = jx::kit::LineGridModel(StringGrid1->model()).add(p).added;
  if (StringGrid1->TianJiaChanPin(p) && (newLine || !fromList)) page->Edit8->setFocus();
}

void TJShangPinXiaoFeiGuanLi::checkQuantity(int line) {
  const QString code = StringGrid1->model().cell(line, jx::kit::kCode).trimmed();
  if (code.isEmpty()) return;
  std::optional<QString> have;
  try {
    ctx_.goData();
    have = jx::sales::heldStock(ctx_.connection(), ctx_.fields().GongSiID.trimmed(), code);
  } catch (const jx::remote::RemoteError&) {
    return;  // checked again at settle
  }
  if (!have) return jx::ui::warning(this, kHello, QStringLiteral("当前商品库存不存在或已删除"));
  const auto q = jx::sales::amountOf(StringGrid1->model().cell(line, jx::kit::kQuantity));
  const auto s = jx::sales::amountOf(*have);
  if (q && s && *q > *s) {
    StringGrid1->setCellText(line, jx::kit::kQuantity, have->trimmed());
    jx::ui::warning(this, kHello, QStringLiteral("当前最大库存数量是《") + *have + QStringLiteral("》，系统已为您输入最大库存数量"));
  }
}

void TJShangPinXiaoFeiGuanLi::SpeedButton8Click() {
  const QString chosen = jx::staff::chooseStaff(ctx_, this, QStringLiteral("提成员工选择"));
  if (chosen.trimmed().isEmpty()) return;  // nothing chosen keeps the previous staff member
  staffId_ = chosen.trimmed();
  Edit7->setText(ctx_.fields().LinShi);
}

void TJShangPinXiaoFeiGuanLi::SpeedButton1Click() {
  // The document's attempt whose answer is missing goes first, as it was sent: its stock was
  // checked then (and may be lowered by it now).
  if (checkout_.open() && sent_) return settle(*sent_);
  if (suspension_.suspending() && posting().settleOpen()) return;  // the suspension whose answer was lost
  jx::sales::SaleDocument d = document();
  if (!d.memberId.isEmpty() && member->expired(ctx_.ui().now().date()))
    jx::ui::warning(this, kHello, QStringLiteral("当前会员已过期，请注意对当前会员续期"));
  const auto refuse = [this](const jx::sales::LineRefusal& r) {
    if (r.line >= 0) StringGrid1->focusQuantity(r.line);
    jx::ui::warning(this, kHello, r.message);
  };
  if (const auto r = jx::sales::settleRefusal(d)) return refuse(*r);
  try {
    ctx_.goData();
    d.DanHao = documentNumber();
    if (const auto r = jx::sales::checkStock(ctx_.connection(), ctx_.fields().GongSiID.trimmed(), d)) return refuse(*r);
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, kReadFailed);
    ctx_.dataFailed();
    return;
  }
  sent_ = d;
  settle(d);
}

void TJShangPinXiaoFeiGuanLi::settle(const jx::sales::SaleDocument& d) {
  // Booked: paid() through onBooked; unknown: the page's posting keeps the inputs locked.
  jx::sales::settleThroughCheckout(ctx_, d, this, &checkout_);
}

void TJShangPinXiaoFeiGuanLi::paid(const jx::sales::SaleDocument& d, const jx::sales::CheckoutFacts& facts) {
  const jx::sales::SaleDocument sold = d;  // `d` may be sent_, reset here
  sent_.reset();
  member->refreshFigures();  // the next document's checkout starts from the balance as it is now
  jx::kit::DaYinDanJu(ctx_, jx::sales::saleReceipt(sold, facts), this);
  XinJianDanJu();
}



// The gift exchange window: the gift list, the member, the lines and their points, the checks,
// the one-batch posting and the receipt.
#include "members/TJJiFenLiPinDuiHuan.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/money.h"
#include "kit/client_context.h"
#include "kit/postings/document_page.h"
#include "kit/first_show.h"
#include "kit/print_staging.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"
#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "stock/public/product_search.h"

namespace {
using jx::kit::kHello;
// Serves as the window title and is also appended to the question asked before closing, so both
// always name the same window.
const QString kCaption = QStringLiteral("积分礼品兑换");
}  // namespace

// The page is built first because the grid, the number label, the two total labels and the 确定/退出
// buttons are all taken from it. Every other widget is then placed into the page's description,
// and the number is stamped only once the window first shows.
TJJiFenLiPinDuiHuan::TJJiFenLiPinDuiHuan(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  // Data: the document's page, its grid counting gifts at their points a piece
  auto gs = jx::kit::LineGridSetup::products(QStringLiteral("积分"), QStringLiteral("合计"), QString());
  // Only the quantity can be typed. Code, name, spec, unit and the points per piece all come from
  // the gift list through SpeedButton16Click.
  gs.editable = {jx::kit::kQuantity};
  gs.wholeQuantities = true;
  gs.priceAsGiven = true;
  gs.item = QStringLiteral("礼品");
  page_ = new jx::kit::DocumentPage(ctx_, {QStringLiteral("DH"), gs, QStringLiteral("确定"), QStringLiteral("退出")}, this, this);
  StringGrid1 = page_->StringGrid1;
  // SpeedButton16Click still fills the spec into each line, and printReceipt does not read it, so
  // the column is only hidden and not dropped.
  StringGrid1->setColumnHidden(jx::kit::kSpec, true);
  Label2 = page_->Label2;
  // Label6 and Label15 receive the quantity and points totals, and JiSuanHeJi rewrites both
  // whenever the grid's totals change.
  Label6 = page_->Label10;
  Label15 = page_->Label12;
  SpeedButton1 = page_->SpeedButton1;
  SpeedButton2 = page_->closeButton();

  // Widgets
  auto* left = new QWidget(page_);
  Edit8 = new QLineEdit(left);
  Edit8->setPlaceholderText(QStringLiteral("请输入要查询的礼品"));
  SpeedButton13 = new QPushButton(QStringLiteral("查询"), left);
  SpeedButton12 = new QPushButton(QStringLiteral("更新"), left);
  SpeedButton16 = new QPushButton(QStringLiteral("›"), left);
  SpeedButton16->setToolTip(QStringLiteral("礼品选择"));
  SpeedButton16->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  ListView1 = new jx::kit::PagedList(jx::members::giftList(ctx_), ctx_.connection(), this, ctx_, left);
  Memo1 = new QPlainTextEdit(page_);
  Memo1->setMaximumHeight(60);
  Label13 = new QLabel(QStringLiteral("0"), page_);
  Label19 = new QLabel(QStringLiteral("0"), page_);
  // The points to exchange cannot be typed. JiSuanHeJi writes them here and into Label19, and
  // SpeedButton1Click posts this value.
  Edit2 = new QLineEdit(QStringLiteral("0"), page_);
  Edit2->setEnabled(false);
  jx::members::ChaXunHuiYuanSetup ms;
  ms.ownCompanyOnly = true;
  ms.checkInput = true;
  ms.lookupFailure.clear();  // GengXin_Data
  ms.chooserFailure.clear();
  // The member's rate arrives here from LB_SheKou. The totals are worked out again right away, so
  // a rate loaded after the gifts were picked still changes the points due.
  ms.found = [this](const jx::members::MemberRow& row) {
    Label13->setText(row.value(QStringLiteral("LB_SheKou")));
    JiSuanHeJi(StringGrid1->totals());
  };
  // Stays all zeros until the first show stamps a "DH" number into it.
  Label2->setText(QStringLiteral("0000000000"));
  Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), page_);
  // The receipt is printed unless the user unticks this box. An unticked box only shows the
  // success message.
  CheckBox1->setChecked(true);
  // Without this, pressing Enter in a field of the dialog could also press one of these buttons as
  // the dialog's default.
  for (QPushButton* b : {SpeedButton13, SpeedButton12, SpeedButton16}) b->setAutoDefault(false);
  // Created after the figures its follow-up writes; the focus returns to the look-up text.
  HuiYuan = jx::members::pointsMemberBox(ctx_, page_, Memo1, std::move(ms), true);

  // Connections
  connect(SpeedButton13, &QPushButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton13Click);
  // Pressing Enter in the gift search runs the same search as the 查询 button.
  connect(Edit8, &QLineEdit::returnPressed, this, &TJJiFenLiPinDuiHuan::SpeedButton13Click);
  connect(SpeedButton12, &QPushButton::clicked, ListView1, &jx::kit::PagedList::GengXin);
  connect(SpeedButton16, &QPushButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton16Click);
  connect(ListView1, &jx::kit::PagedList::rowDoubleClicked, this, [this] { SpeedButton16Click(); });
  // Clicking a gift before any member is loaded opens HuiYuan->GaoJiChaXun. No gift can be taken
  // before the member's rate is known.
  connect(ListView1, &jx::kit::PagedList::rowClicked, this, [this] {
    if (HuiYuan->memberNumber().isEmpty()) HuiYuan->GaoJiChaXun();
  });
  // The list's popup: 更新, 添加, 退出.
  auto* popup = new QMenu(this);
  connect(popup->addAction(QStringLiteral("更新")), &QAction::triggered, ListView1, &jx::kit::PagedList::GengXin);
  connect(popup->addAction(QStringLiteral("添加")), &QAction::triggered, this, &TJJiFenLiPinDuiHuan::SpeedButton16Click);
  connect(popup->addAction(QStringLiteral("退出")), &QAction::triggered, page_, &jx::kit::DocumentPage::closeClick);
  ListView1->setPopup(popup);
  // Every edit that changes the grid's totals updates the labels, the points due and the points to
  // exchange.
  connect(StringGrid1, &jx::kit::LineGrid::totalsChanged, this, &TJJiFenLiPinDuiHuan::JiSuanHeJi);
  connect(SpeedButton1, &QAbstractButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton1Click);

  // Layout
  auto* search = new QHBoxLayout;
  search->addWidget(Edit8, 1);
  search->addWidget(SpeedButton13);
  search->addWidget(SpeedButton12);
  auto* listColumn = new QVBoxLayout;
  listColumn->addLayout(search);
  listColumn->addWidget(ListView1, 1);
  auto* leftLayout = new QHBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(listColumn, 1);
  leftLayout->addWidget(SpeedButton16);
  auto* rate = new QHBoxLayout;
  rate->addWidget(Label13);
  rate->addWidget(new QLabel(QStringLiteral("折"), page_));
  rate->addStretch();
  using jx::kit::DocumentCell;
  page_->describe({.title = kCaption,
                   .closeQuestion = QStringLiteral("是否确定退出") + kCaption,
                   .products = left,
                   .sizes = {540, 740},
                   .column = {jx::kit::line({{"单号：", Label2}, DocumentCell::stretchAlone()}), jx::kit::across(HuiYuan),
                              jx::kit::across(StringGrid1, 1),
                              jx::kit::table({{{"积分折扣", rate}, {"合计数量", Label6}},
                                              {{"合计积分", Label15}, {"所需积分", Label19}},
                                              {{"兑换积分", Edit2}},
                                              {DocumentCell("说明", Memo1).spanning(3)}}),
                              jx::kit::line({{CheckBox1}, DocumentCell::stretchAlone(), {SpeedButton1}, {SpeedButton2}})},
                   .carried = {HuiYuan, ListView1, SpeedButton16, StringGrid1, Edit2, Memo1}});
  (new QVBoxLayout(this))->addWidget(page_);

  // Title
  resize(1280, 690);  // within a 1366 × 768 screen, its task bar and the title bar
  // The dialog deletes itself when closed, so a caller must not use its pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // Runs once, at the first show: the document number goes into Label2 and the focus goes to the
  // member look-up text.
  jx::kit::onFirstShow(this, [this] {
    jx::members::stampDocument(ctx_, Label2, nullptr, QStringLiteral("DH"));
    HuiYuan->Edit11->setFocus();
  });
}


void TJJiFenLiPinDuiHuan::SpeedButton13Click() {
  // A search text that checkSearchText refuses leaves the list as it was.
  if (!jx::kit::checkSearchText(this, Edit8)) return;
  const QString typed = Edit8->text().trimmed();
  ctx_.goData();
  jx::kit::ListQuery q{jx::stock::productTextCondition(typed),
                         jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条礼品信息，合计：{m} 页，每页{k} 条。 "))};
  q.keepPage = true;  // the search shows the page that was current
  ListView1->run(q);  // a failure has called GengXin_Data
}

// Takes the gift selected in the list into the grid with its points as the price. With no member
// loaded, it asks for the member instead and adds nothing.
void TJJiFenLiPinDuiHuan::SpeedButton16Click() {
  if (HuiYuan->memberNumber().isEmpty()) {
    HuiYuan->GaoJiChaXun();
    return;
  }
  const int row = ListView1->selectedRow();
  if (row < 0) {
    StringGrid1->setCurrentCell(StringGrid1->currentRow() < 0 ? 0 : StringGrid1->currentRow(), jx::kit::kQuantity);
    StringGrid1->setFocus();
    StringGrid1->JiSuanHeJi();
    return;
  }
  auto cell = [&](const char* source) { return ListView1->cell(row, QString::fromLatin1(source)).trimmed(); };
  // The fields are passed in the order code, name, spec, unit, an empty field, points, remark. The
  // points per piece from CP_JiFen are the price that the grid multiplies by the quantity.
  StringGrid1->TianJiaChanPin({cell("KC_BianHaoID"), cell("CP_MingCheng"), cell("CP_GuiGe"), cell("CP_DanWei"), QString(),
                               cell("CP_JiFen"), cell("KC_ShuoMing")});
}

void TJJiFenLiPinDuiHuan::JiSuanHeJi(const jx::kit::GridTotals& t) {
  Label6->setText(t.quantity);
  // Shows the points total in the form format0 gives it. If format0 yields nothing, the raw amount
  // is shown as the grid gave it.
  const QString total = jx::kit::format0(t.amount).value_or(t.amount);
  Label15->setText(total);
  // A member without a rate can exchange nothing rather than everything for free.
  const QString due = jx::members::giftPointsDue(total, Label13->text()).value_or(QStringLiteral("0"));
  Label19->setText(due);
  Edit2->setText(due);
}

void TJJiFenLiPinDuiHuan::SpeedButton1Click() {
  // A press while an earlier posting is still open is spent on settling that one, and none of the
  // checks below run.
  if (page_->posting().settleOpen()) return;
  // The totals are worked out again first, so the zero checks read the grid as it stands.
  StringGrid1->JiSuanHeJi();
  if (Label6->text() == QStringLiteral("0")) return jx::ui::warning(this, kHello, QStringLiteral("兑换数量为 0"));
  if (Edit2->text() == QStringLiteral("0")) return jx::ui::warning(this, kHello, QStringLiteral("兑换积分为 0"));
  const QString member = HuiYuan->memberNumber();
  if (member.isEmpty()) return jx::ui::warning(this, kHello, QStringLiteral("请选择兑换客户"));
  // Expiry is judged against today's date from the client UI, not the date the member was loaded.
  if (HuiYuan->expired(ctx_.ui().now().date()))
    return jx::ui::warning(this, kHello, QStringLiteral("当前会员已过期，不能进行兑换处理"));
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定为当前客户积分兑换"))) return;

  try {
    // The number is fetched before any line is gathered. A remote error reports through dataFailed
    // and ends the press before anything is built.
    page_->documentNumber();
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    return;
  }
  // Lines with an emptied quantity are left out, as they are out of the totals.
  const auto& model = StringGrid1->model();
  jx::members::GiftExchange doc{Label2->text().trimmed(), member, Edit2->text().trimmed(), Label6->text(),
                                Memo1->toPlainText().trimmed(), {}};
  // Keeps each posted line in the receipt's column order. It is captured by value, so the receipt
  // lists the lines as they were at the press.
  std::vector<QStringList> printed;
  // The model's lines are counted from 1 up to and including lines().
  for (int line = 1; line <= model.lines(); ++line) {
    if (!model.complete(line)) continue;
    auto c = [&](int col) { return model.cell(line, col).trimmed(); };
    doc.lines.push_back({c(jx::kit::kCode), c(jx::kit::kQuantity), c(jx::kit::kPrice), c(jx::kit::kAmount), c(jx::kit::kRemark)});
    printed.push_back({c(jx::kit::kCode), c(jx::kit::kName), c(jx::kit::kUnit), c(jx::kit::kQuantity), c(jx::kit::kPrice),
                       c(jx::kit::kAmount), c(jx::kit::kRemark)});
  }

  // The member's points now, in the own company only: a member of another company is refused.
  std::optional<QString> held;
  try {
    ctx_.goData();
    // An empty result means the member was not found within the own company, and the exchange is
    // then refused as missing.
    held = jx::members::memberPoints(ctx_, member);
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    return;
  }
  if (!held) return jx::ui::warning(this, kHello, QStringLiteral("当前会员不存在或已删除"));
  // Points held that are no number (or empty) count as none.
  const auto need = jx::Money::parse(Edit2->text().trimmed().toStdString());
  const auto have = jx::Money::parse(held->trimmed().toStdString());
  // For example, 120 points needed against 100 held is refused. So is a held value that does not
  // parse, because have is then empty.
  if (!need || !have || *need > *have) return jx::ui::warning(this, kHello, QStringLiteral("当前账户积分不足"));

  // A refusal (points short, a gift out of stock) posts nothing; a lost answer keeps the
  // exchange open and locked until pressing again settles it.
  page_->posting().post(jx::members::giftPosting(jx::kit::callerArgs(ctx_), doc),
                        {.failed = QStringLiteral("礼品兑换失败"), .action = QStringLiteral("礼品兑换"), .points = Edit2->text()}, [this, printed](const jx::posting::Outcome&) {
                          // Whether or not a receipt is printed, the dialog then closes with
                          // Accepted.
                          if (CheckBox1->isChecked()) printReceipt(printed);
                          else jx::ui::warning(this, kHello, QStringLiteral("礼品兑换成功"));
                          done(QDialog::Accepted);
                        });
}

// Builds the "积分兑换单" receipt from the labels as they stand. Fields 1 to 6 are the member number,
// HuiYuan's Edit9 text, the quantity total, the points total, the rate and the points exchanged.
// TiShi is the question asked before printing, and MoBan names the template.
void TJJiFenLiPinDuiHuan::printReceipt(const std::vector<QStringList>& lines) {
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("积分兑换单");
  d.BianHao = Label2->text().trimmed();
  d.ShuoMing = Memo1->toPlainText().trimmed();
  d.NeiRong = {{1, HuiYuan->memberNumber()}, {2, HuiYuan->Edit9->text().trimmed()}, {3, Label6->text()},
               {4, Label15->text()},        {5, Label13->text()},                   {6, Edit2->text().trimmed()}};
  d.XiangXi = lines;
  d.TiShi = QStringLiteral("是否打印当前会员积分礼品兑换单");
  d.MoBan = QStringLiteral("积分礼品兑换");
  jx::kit::DaYinDanJu(ctx_, d, this);
}

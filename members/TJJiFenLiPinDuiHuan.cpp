// The gift exchange window: the gift list, the member, the lines and their points, the checks,
// the one-batch posting and the receipt.
#include "members/TJJiFenLiPinDuiHuan.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include "common/money.h"
#include "members/points_forms.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/line_grid.h"
#include "kit/paged_list.h"
#include "kit/print_staging.h"
#include "stock/public/product_search.h"
#include "kit/form_posting.h"
#include "kit/posting_attempt.h"
#include "kit/texts.h"

namespace {

using jx::kit::LineColumn;

using jx::kit::kHello;
const QString kCaption = QStringLiteral("积分礼品兑换");
const QString kGift = QStringLiteral("公司礼品");

// The own company's stock rows of gifts, with their points a piece.
jx::kit::PagedListSetup giftList(jx::kit::ClientContext& ctx) {
  jx::kit::PagedListSetup l;
  l.windowName = kCaption;
  l.countTable = QStringLiteral(
      "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB"
      " on XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID");
  l.key = QStringLiteral("KC_ID");
  jx::kit::ListColumn remark{QStringLiteral("KC_ShuoMing"), QStringLiteral("说明"), 0};
  remark.hidden = true;
  l.columns = {{QStringLiteral("KC_BianHaoID"), QStringLiteral("编号"), 88},
               {QStringLiteral("CP_MingCheng"), QStringLiteral("名称"), 128},
               {QStringLiteral("CP_GuiGe"), QStringLiteral("规格"), 58},
               {QStringLiteral("CP_DanWei"), QStringLiteral("单位"), 58},
               {QStringLiteral("CP_JiFen"), QStringLiteral("积分"), 68},
               {QStringLiteral("KC_ShuLiang"), QStringLiteral("库存"), 58},
               remark};
  l.scope = [&ctx] {
    return jx::kit::Condition{QStringLiteral("KC_GongSiID=:g and CP_LeiXing=:lx"),
                                {{QStringLiteral("g"), ctx.fields().GongSiID}, {QStringLiteral("lx"), kGift}}};
  };
  l.startStatus = QStringLiteral("系统提示：共有 {n} 条公司礼品信息，合计：{m} 页，每页 {k} 条。 ");
  return l;
}

}  // namespace

TJJiFenLiPinDuiHuan::TJJiFenLiPinDuiHuan(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), posting_(ctx, this) {
  // Widgets
  Edit8 = new QLineEdit(this);
  Edit8->setPlaceholderText(QStringLiteral("请输入要查询的礼品"));
  SpeedButton13 = new QPushButton(QStringLiteral("查询"), this);
  SpeedButton12 = new QPushButton(QStringLiteral("更新"), this);
  SpeedButton16 = new QPushButton(QStringLiteral("›"), this);
  SpeedButton16->setToolTip(QStringLiteral("礼品选择"));
  SpeedButton16->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  ListView1 = new jx::kit::PagedList(giftList(ctx_), ctx_.connection(), this, ctx_, this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setMaximumHeight(60);
  Label13 = new QLabel(QStringLiteral("0"), this);
  Label6 = new QLabel(QStringLiteral("0"), this);
  Label15 = new QLabel(QStringLiteral("0.00"), this);
  Label19 = new QLabel(QStringLiteral("0"), this);
  Edit2 = new QLineEdit(QStringLiteral("0"), this);
  Edit2->setEnabled(false);
  jx::members::ChaXunHuiYuanSetup ms;
  ms.ownCompanyOnly = true;
  ms.checkInput = true;
  ms.lookupFailure.clear();  // GengXin_Data
  ms.chooserFailure.clear();
  ms.found = [this](const jx::members::MemberRow& row) {
    Label13->setText(row.value(QStringLiteral("LB_SheKou")));
    JiSuanHeJi(StringGrid1->totals());
  };
  Label2 = new QLabel(QStringLiteral("0000000000"), this);
  Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  jx::kit::LineGridSetup gs;
  gs.titles = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
               QStringLiteral("数量"), QStringLiteral("积分"), QStringLiteral("合计"), QStringLiteral("说明")};
  gs.editable = {jx::kit::kQuantity};
  gs.wholeQuantities = true;
  gs.priceAsGiven = true;
  gs.item = QStringLiteral("礼品");
  StringGrid1 = new jx::kit::LineGrid(gs, this);
  StringGrid1->setColumnHidden(jx::kit::kSpec, true);
  CheckBox1 = new QCheckBox(QStringLiteral("打印小票"), this);
  CheckBox1->setChecked(true);
  SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
  SpeedButton2 = new QPushButton(QStringLiteral("退出"), this);
  for (QPushButton* b : {SpeedButton13, SpeedButton12, SpeedButton16, SpeedButton1, SpeedButton2}) b->setAutoDefault(false);
  // Created after the figures its follow-up writes; the focus returns to the look-up text.
  HuiYuan = jx::members::pointsMemberBox(ctx_, this, Memo1, std::move(ms), true);
  posting_.carries({HuiYuan, ListView1, SpeedButton16, StringGrid1, Edit2, Memo1});

  // Connections
  connect(SpeedButton13, &QPushButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton13Click);
  connect(Edit8, &QLineEdit::returnPressed, this, &TJJiFenLiPinDuiHuan::SpeedButton13Click);
  connect(SpeedButton12, &QPushButton::clicked, ListView1, &jx::kit::PagedList::GengXin);
  connect(SpeedButton16, &QPushButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton16Click);
  connect(ListView1, &jx::kit::PagedList::rowDoubleClicked, this, [this] { SpeedButton16Click(); });
  connect(ListView1, &jx::kit::PagedList::rowClicked, this, [this] {
    if (HuiYuan->memberNumber().isEmpty()) HuiYuan->GaoJiChaXun();
  });
  // The list's popup: 更新, 添加, 退出.
  auto* popup = new QMenu(this);
  connect(popup->addAction(QStringLiteral("更新")), &QAction::triggered, ListView1, &jx::kit::PagedList::GengXin);
  connect(popup->addAction(QStringLiteral("添加")), &QAction::triggered, this, &TJJiFenLiPinDuiHuan::SpeedButton16Click);
  connect(popup->addAction(QStringLiteral("退出")), &QAction::triggered, this, &TJJiFenLiPinDuiHuan::SpeedButton2Click);
  ListView1->setPopup(popup);
  connect(StringGrid1, &jx::kit::LineGrid::totalsChanged, this, &TJJiFenLiPinDuiHuan::JiSuanHeJi);
  connect(SpeedButton1, &QPushButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJJiFenLiPinDuiHuan::SpeedButton2Click);

  // Layout
  auto* search = new QHBoxLayout;
  search->addWidget(Edit8, 1);
  search->addWidget(SpeedButton13);
  search->addWidget(SpeedButton12);
  auto* listColumn = new QVBoxLayout;
  listColumn->addLayout(search);
  listColumn->addWidget(ListView1, 1);
  auto* left = new QWidget(this);
  auto* leftLayout = new QHBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addLayout(listColumn, 1);
  leftLayout->addWidget(SpeedButton16);
  auto* number = new QHBoxLayout;
  number->addWidget(new QLabel(QStringLiteral("单号："), this));
  number->addWidget(Label2);
  number->addStretch();
  auto* figures = new QGridLayout;
  auto rate = new QHBoxLayout;
  rate->addWidget(Label13);
  rate->addWidget(new QLabel(QStringLiteral("折"), this));
  rate->addStretch();
  figures->addWidget(new QLabel(QStringLiteral("积分折扣"), this), 0, 0);
  figures->addLayout(rate, 0, 1);
  figures->addWidget(new QLabel(QStringLiteral("合计数量"), this), 0, 2);
  figures->addWidget(Label6, 0, 3);
  figures->addWidget(new QLabel(QStringLiteral("合计积分"), this), 1, 0);
  figures->addWidget(Label15, 1, 1);
  figures->addWidget(new QLabel(QStringLiteral("所需积分"), this), 1, 2);
  figures->addWidget(Label19, 1, 3);
  figures->addWidget(new QLabel(QStringLiteral("兑换积分"), this), 2, 0);
  figures->addWidget(Edit2, 2, 1);
  figures->addWidget(new QLabel(QStringLiteral("说明"), this), 3, 0);
  figures->addWidget(Memo1, 3, 1, 1, 3);
  auto* buttons = jx::kit::buttonRow(CheckBox1, {SpeedButton1, SpeedButton2});
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(number);
  rightLayout->addWidget(HuiYuan);
  rightLayout->addWidget(StringGrid1, 1);
  rightLayout->addLayout(figures);
  rightLayout->addLayout(buttons);
  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({540, 740});
  auto* all = new QVBoxLayout(this);
  all->addWidget(split);

  // Title
  resize(1280, 690);  // within a 1366 × 768 screen, its task bar and the title bar
  setWindowTitle(kCaption);
  setAttribute(Qt::WA_DeleteOnClose);
}

void TJJiFenLiPinDuiHuan::showEvent(QShowEvent* e) {
  jx::members::stampDocument(ctx_, Label2, nullptr, QStringLiteral("DH"));
  HuiYuan->Edit11->setFocus();
  QDialog::showEvent(e);
}

void TJJiFenLiPinDuiHuan::SpeedButton13Click() {
  const QString typed = Edit8->text().trimmed();
  if (typed.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请输入查询信息"));
    Edit8->setFocus();
    return;
  }
  if (jx::stock::hasRefusedCharacter(typed)) {
    jx::ui::warning(this, QStringLiteral("警告"), QStringLiteral("输入有非法字符"));
    Edit8->setFocus();
    return;
  }
  ctx_.goData();
  jx::kit::ListQuery q{jx::stock::productTextCondition(typed),
                         jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条礼品信息，合计：{m} 页，每页{k} 条。 "))};
  q.keepPage = true;  // the search shows the page that was current
  ListView1->run(q);  // a failure has called GengXin_Data
}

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
  StringGrid1->TianJiaChanPin({cell("KC_BianHaoID"), cell("CP_MingCheng"), cell("CP_GuiGe"), cell("CP_DanWei"), QString(),
                               cell("CP_JiFen"), cell("KC_ShuoMing")});
}

void TJJiFenLiPinDuiHuan::JiSuanHeJi(const jx::kit::GridTotals& t) {
  Label6->setText(t.quantity);
  const QString total = jx::kit::format0(t.amount).value_or(t.amount);
  Label15->setText(total);
  // A member without a rate can exchange nothing rather than everything for free.
  const QString due = jx::members::giftPointsDue(total, Label13->text()).value_or(QStringLiteral("0"));
  Label19->setText(due);
  Edit2->setText(due);
}

void TJJiFenLiPinDuiHuan::SpeedButton1Click() {
  if (posting_.settleOpen()) return;
  StringGrid1->JiSuanHeJi();
  if (Label6->text() == QStringLiteral("0")) return jx::ui::warning(this, kHello, QStringLiteral("兑换数量为 0"));
  if (Edit2->text() == QStringLiteral("0")) return jx::ui::warning(this, kHello, QStringLiteral("兑换积分为 0"));
  const QString member = HuiYuan->memberNumber();
  if (member.isEmpty()) return jx::ui::warning(this, kHello, QStringLiteral("请选择兑换客户"));
  if (HuiYuan->expired(ctx_.ui().now().date()))
    return jx::ui::warning(this, kHello, QStringLiteral("当前会员已过期，不能进行兑换处理"));
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定为当前客户积分兑换"))) return;

  try {
    jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("DH"));
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    return;
  }
  // Lines with an emptied quantity are left out, as they are out of the totals.
  const auto& model = StringGrid1->model();
  jx::members::GiftExchange doc{Label2->text().trimmed(), member, Edit2->text().trimmed(), Label6->text(),
                                Memo1->toPlainText().trimmed(), {}};
  std::vector<QStringList> printed;
  for (int line = 1; line <= model.lines(); ++line) {
    if (!model.complete(line)) continue;
    auto c = [&](int col) { return model.cell(line, col).trimmed(); };
    doc.lines.push_back({c(jx::kit::kCode), c(jx::kit::kQuantity), c(jx::kit::kPrice), c(jx::kit::kAmount), c(jx::kit::kRemark)});
    printed.push_back({c(jx::kit::kCode), c(jx::kit::kName), c(jx::kit::kUnit), c(jx::kit::kQuantity), c(jx::kit::kPrice),
                       c(jx::kit::kAmount), c(jx::kit::kRemark)});
  }

  // The member's points now, in the own company only: a member of another company is refused.
  QString held;
  try {
    ctx_.goData();
    jx::remote::TClientDataSet KHZL001(ctx_.connection(), QStringLiteral("SQL"));
    KHZL001.CommandText =
        QStringLiteral("select top 1 KH_DangQianJiFen from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and KH_BianHao=:b");
    KHZL001.Params.set(QStringLiteral("g"), ctx_.fields().GongSiID);
    KHZL001.Params.set(QStringLiteral("b"), member);
    KHZL001.Open();
    if (KHZL001.IsEmpty()) return jx::ui::warning(this, kHello, QStringLiteral("当前会员不存在或已删除"));
    held = KHZL001.FieldByName(QStringLiteral("KH_DangQianJiFen")).AsString();
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    return;
  }
  // Points held that are no number (or empty) count as none.
  const auto need = jx::Money::parse(Edit2->text().trimmed().toStdString());
  const auto have = jx::Money::parse(held.trimmed().toStdString());
  if (!need || !have || *need > *have) return jx::ui::warning(this, kHello, QStringLiteral("当前账户积分不足"));

  // A refusal (points short, a gift out of stock) posts nothing; a lost answer keeps the
  // exchange open and locked until pressing again settles it.
  posting_.post(jx::members::giftRequest(jx::kit::callerArgs(ctx_), doc), {QStringLiteral("礼品兑换失败"), QStringLiteral("礼品兑换")},
                [this, printed](const jx::posting::Outcome&) {
                  if (CheckBox1->isChecked()) printReceipt(printed);
                  else jx::ui::information(this, kHello, QStringLiteral("礼品兑换成功"));
                  done(QDialog::Accepted);
                });
}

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

void TJJiFenLiPinDuiHuan::SpeedButton2Click() {
  if (posting_.mayClose()) jx::members::askExit(this);
}

// The member look-up box; see ChaXunHuiYuan.h.
#include "members/public/ChaXunHuiYuan.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "members/public/member_details.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/dialogs/input_grid.h"
#include "kit/lists/paged_list_core.h"
#include "kit/texts.h"
#include "kit/dialogs/required_inputs.h"

namespace jx::members {
namespace {

using jx::kit::kHello;

}  // namespace

// Only Edit11 takes input; the member's figures are display fields filled by show(). resetButton
// exists only when the setup asks for it and stays null otherwise, which every later use checks.
ChaXunHuiYuan::ChaXunHuiYuan(ChaXunHuiYuanSetup setup, jx::kit::ClientContext& context, QWidget* parent)
    : QGroupBox(parent), setup_(std::move(setup)), ctx_(context) {
  // Widgets
  Edit11 = new QLineEdit(this);
  Edit11->setPlaceholderText(QStringLiteral("请输入编号或手机号"));
  SpeedButton14 = new QPushButton(QStringLiteral("查找"), this);
  SpeedButton3 = new QPushButton(QStringLiteral("读卡"), this);
  SpeedButton7 = new QPushButton(QStringLiteral("高级查询"), this);
  SpeedButton10 = new QPushButton(QStringLiteral("会员详细"), this);
  if (setup_.resetButton) resetButton = new QPushButton(QStringLiteral("重置"), this);
  Edit1 = new QLineEdit(this);
  Edit9 = new QLineEdit(this);
  Edit10 = new QLineEdit(this);
  Edit12 = new QLineEdit(this);
  Edit13 = new QLineEdit(this);
  CalendarPicker1 = new QDateEdit(this);
  CalendarPicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  // Until a member is shown, the expiry shows today.
  CalendarPicker1->setDate(ctx_.ui().now().date());
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit9), static_cast<QWidget*>(Edit10),
                     static_cast<QWidget*>(Edit12), static_cast<QWidget*>(Edit13), static_cast<QWidget*>(CalendarPicker1)})
    w->setEnabled(false);
  // As wide as their texts with the style's padding (their size hint once the style sheet is
  // applied), never more: the box sits in document pages that share a 1,366-pixel screen with
  // the product list.
  for (QPushButton* b : {SpeedButton14, SpeedButton3, SpeedButton7, SpeedButton10, resetButton})
    if (b) {
      // Without autoDefault off, Enter in Edit11 inside a dialog could also press a button,
      // besides the returnPressed search below.
      b->setAutoDefault(false);
      b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

  // Connections
  connect(SpeedButton14, &QPushButton::clicked, this, &ChaXunHuiYuan::ChaXun);
  connect(Edit11, &QLineEdit::returnPressed, this, &ChaXunHuiYuan::ChaXun);
  connect(SpeedButton7, &QPushButton::clicked, this, &ChaXunHuiYuan::GaoJiChaXun);
  connect(SpeedButton10, &QPushButton::clicked, this, &ChaXunHuiYuan::HuiYuanXiangXi);
  if (resetButton) connect(resetButton, &QPushButton::clicked, this, &ChaXunHuiYuan::ChongZhi);

  // Layout
  auto* search = new QHBoxLayout;
  // Wide enough for a card number or mobile: in a narrow document panel the buttons keep their
  // size and the box would otherwise shrink to nothing.
  Edit11->setMinimumWidth(Edit11->fontMetrics().horizontalAdvance(QStringLiteral("请输入编号或手机号")) + 16);
  // A side panel's width: the look-up on one line, the other buttons on the next, the member's
  // figures two a line.
  if (!setup_.narrow) search->addWidget(new QLabel(QStringLiteral("会员查找"), this));
  search->addWidget(Edit11, 1);
  search->addWidget(SpeedButton14);
  search->addWidget(SpeedButton3);
  // Narrow boxes put the other buttons on a second row, pushed right by the stretch; otherwise
  // they share the search row.
  auto* more = setup_.narrow ? new QHBoxLayout : search;
  if (setup_.narrow) more->addStretch(1);
  more->addWidget(SpeedButton7);
  more->addWidget(SpeedButton10);
  if (resetButton) more->addWidget(resetButton);
  std::vector<jx::kit::InputCell> cells{jx::kit::InputCell::across(search)};
  if (setup_.narrow) cells.push_back(jx::kit::InputCell::across(more));
  for (auto [caption, input] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"编号", Edit1}, {"姓名", Edit9}, {"等级", Edit10}, {"余额", Edit12}, {"积分", Edit13}, {"到期", CalendarPicker1}})
    cells.push_back({QString::fromUtf8(caption), input});
  // Narrow boxes lay the figures out two per line, others three.
  jx::kit::inputGrid(this, cells, 0, setup_.narrow ? 2 : 3);

  // Title
  setTitle(QStringLiteral("会员信息"));
}

// An empty number means no member is shown.
QString ChaXunHuiYuan::memberNumber() const { return Edit1->text().trimmed(); }

// False while no member is shown; strictly after the expiry, so on the expiry day itself the
// member is not yet expired.
bool ChaXunHuiYuan::expired(const QDate& today) const {
  return !memberNumber().isEmpty() && today > CalendarPicker1->date();
}

// Returns true only when a member ended up shown; a blank or refused text does nothing.
bool ChaXunHuiYuan::ChaXun() {
  const QString x = Edit11->text().trimmed();
  if (setup_.checkInput) {
    if (!jx::kit::checkSearchText(this, Edit11)) return false;
  } else if (x.isEmpty()) {
    return false;
  }
  const jx::kit::Condition c = memberTextCondition(x, setup_.ownCompanyOnly ? ctx_.fields().GongSiID : QString());
  // Only a typed text may match several members, so only here is the operator asked to choose.
  switch (load(c.where, c.params, true)) {
    case Outcome::Shown: return true;
    case Outcome::GivenUp: return false;
    case Outcome::Missing: tellMissing(); return false;
    case Outcome::Failed: tellFailure(setup_.lookupFailure); return false;
  }
  return false;
}

void ChaXunHuiYuan::GaoJiChaXun() {
  // The chooser leaves the chosen number in ShuJuID, which is read back just below.
  if (!chooseMember(ctx_, this, QStringLiteral("选择会员"))) return;
  // The chosen member of any company, in every window: the chooser already kept to the scope.
  switch (load(QStringLiteral("KH_BianHao=:b"), {{"b", ctx_.fields().ShuJuID.trimmed()}}, false)) {
    case Outcome::Shown:
    case Outcome::GivenUp: return;
    case Outcome::Missing:
      // Whether a chosen member that is gone gets a warning depends on the setup.
      if (setup_.reportMissingAfterChooser) tellMissing();
      return;
    case Outcome::Failed: tellFailure(setup_.chooserFailure); return;
  }
}

// Shows a member by number with no chooser and no missing warning; only a failure is reported.
bool ChaXunHuiYuan::showMember(const QString& bianHao) {
  switch (load(QStringLiteral("KH_BianHao=:b"), {{"b", bianHao.trimmed()}}, false)) {
    case Outcome::Shown: return true;
    case Outcome::Missing: return false;
    case Outcome::Failed: tellFailure(setup_.lookupFailure); return false;
    case Outcome::GivenUp: return false;
  }
  return false;
}

void ChaXunHuiYuan::tellMissing() {
  jx::ui::warning(this, kHello, setup_.notFoundText);
  Edit11->setFocus();
}

void ChaXunHuiYuan::tellFailure(const QString& text) {
  // An empty text leaves the failure to the context's general data-failure handling.
  if (text.isEmpty()) ctx_.dataFailed();
  else jx::ui::warning(this, kHello, text);
}

// Reads at most two matching rows; with pickAmongSeveral a second row leads to the match chooser.
// Any exception becomes Failed, and the box changes only when a row was read.
ChaXunHuiYuan::Outcome ChaXunHuiYuan::load(const QString& where, const QVariantMap& params, bool pickAmongSeveral) {
  const QStringList columns = memberColumns(setup_.columns);
  MemberRow row;
  try {
    ctx_.goData();
    jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
    // Two rows are enough to know the text is ambiguous; the lowest identity first, so the
    // same text always shows the same member when only one is wanted.
    ds.CommandText = QStringLiteral("select top 2 ") + columns.join(',') + QStringLiteral(" from ") + memberLevelJoin() +
                     QStringLiteral(" where ") + where + QStringLiteral(" order by KH_ID");
    for (auto it = params.begin(); it != params.end(); ++it) ds.Params.set(it.key(), it.value());
    ds.Open();
    if (ds.IsEmpty()) return Outcome::Missing;
    ds.First();
    // The first row is copied in full before checking for a second.
    for (const QString& c : columns) row.insert(c, ds.FieldByName(c).AsString());
    ds.Next();
    // Example: a mobile shared by two members opens the chooser; the chosen number is then loaded
    // with pickAmongSeveral false, so the chooser cannot open again. That nested load shows the
    // row itself, and its outcome is returned directly, so show() runs once.
    if (pickAmongSeveral && !ds.Eof()) {
      // Several members answer to the text: the operator says which one.
      const QString chosen = chooseAmongMatches(ctx_, this, {where, params});
      if (chosen.isEmpty()) return Outcome::GivenUp;  // the box keeps what it showed
      return load(QStringLiteral("KH_BianHao=:b"), {{"b", chosen}}, false);
    }
  } catch (const std::exception&) {
    return Outcome::Failed;
  }
  // show() runs outside the try, so exceptions from it or from the found callback are not turned
  // into Failed.
  show(row);
  return Outcome::Shown;
}

void ChaXunHuiYuan::show(const MemberRow& row) {
  // The row is kept so refreshFigures can update its balance and points.
  row_ = row;
  Edit1->setText(row.value("KH_BianHao"));
  Edit9->setText(row.value("KH_MingCheng"));
  const QString balance = row.value("KH_DangQianYuCun");
  Edit12->setText(setup_.balanceAsStored ? balance : jx::kit::formatCell(balance, jx::kit::ColumnFormat::Money));
  Edit13->setText(row.value("KH_DangQianJiFen"));
  // The memo is overwritten only when the configured columns include KH_ShuoMing.
  if (memo_ && row.contains("KH_ShuoMing")) memo_->setPlainText(row.value("KH_ShuoMing"));
  const QString expiry = row.value("KH_YouXiaoQiXian").trimmed();
  const QDate end = QDate::fromString(expiry, QStringLiteral("yyyy-MM-dd"));
  // A blank or unparsable expiry shows today, which makes expired() false today.
  CalendarPicker1->setDate(end.isValid() ? end : ctx_.ui().now().date());
  Edit10->setText(row.value("LB_MingCheng"));
  // The window's callback runs before memberShown is emitted.
  if (setup_.found) setup_.found(row);
  emit memberShown();
}

// Re-reads balance and points of the member shown, by number and with no company filter; false
// when none is shown, the row is gone or the read fails, leaving the fields as they were.
bool ChaXunHuiYuan::refreshFigures() {
  const QString number = memberNumber();
  if (number.isEmpty()) return false;
  try {
    jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
    ds.CommandText = QStringLiteral(
        "select top 1 KH_DangQianYuCun,KH_DangQianJiFen from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
    ds.Params.set(QStringLiteral("b"), number);
    ds.Open();
    if (ds.IsEmpty()) return false;
    for (const QString& c : {QStringLiteral("KH_DangQianYuCun"), QStringLiteral("KH_DangQianJiFen")})
      if (row_.contains(c)) row_.insert(c, ds.FieldByName(c).AsString());
    const QString balance = ds.FieldByName(QStringLiteral("KH_DangQianYuCun")).AsString();
    Edit12->setText(setup_.balanceAsStored ? balance : jx::kit::formatCell(balance, jx::kit::ColumnFormat::Money));
    Edit13->setText(ds.FieldByName(QStringLiteral("KH_DangQianJiFen")).AsString());
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void ChaXunHuiYuan::HuiYuanXiangXi() {
  const QString number = memberNumber();
  if (number.isEmpty()) return;
  // Without the grant the button silently does nothing.
  if (!ctx_.functionGranted(QStringLiteral("客户会员管理"), QStringLiteral("详细"))) return;
  openMemberDetails(ctx_, this, QStringLiteral("0"), number);
}

void ChaXunHuiYuan::ChongZhi() {
  // Edit11 and the expiry date are left as they are; the memo is cleared unless the setup keeps
  // it, as points windows do.
  for (QLineEdit* e : {Edit1, Edit9, Edit12, Edit13, Edit10}) e->clear();
  if (memo_ && !setup_.resetKeepsMemo) memo_->clear();
  row_.clear();
  // The window's reset runs after the box is cleared.
  if (setup_.reset) setup_.reset();
}

}  // namespace jx::members

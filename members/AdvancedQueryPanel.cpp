// The advanced query page; the condition it leads to is member_query.cpp's.
#include "members/AdvancedQueryPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "members/public/TJKeHuHuiYuanXuanZe.h"
#include "kit/client_context.h"
#include "kit/tree_editor.h"
#include "kit/modal.h"
#include "staff/public/staff_chooser.h"

namespace jx::members {
namespace {

// Selector items and the days they stand for.
const std::pair<const char*, int> kBirthdays[] = {
    {"今天生日会员", 0}, {"未来3天生日会员", 2}, {"未来7天生日会员", 6}, {"未来15天生日会员", 14}, {"未来30天生日会员", 29}};
// The day values for birthdays and expiries are one less than the days in the label (未来3天 is 2,
// 未来30天 is 29), while the contact items carry the full day count; -1 is the one value inputs()
// reads as "already expired" rather than as a day count.
const std::pair<const char*, int> kExpiries[] = {{"已过期", -1}, {"未来3天", 2}, {"未来7天", 6}, {"未来30天", 29}};
const std::pair<const char*, int> kContacts[] = {
    {"一个月未联系", 30}, {"三个月未联系", 90}, {"六个月未联系", 180}, {"一年未联系", 365}};

// Each item's day count rides along as the item's data, and the index is left at -1 so that
// nothing is selected and inputs() adds no condition until the operator picks an item.
template <size_t N>
QComboBox* selector(QWidget* parent, const std::pair<const char*, int> (&items)[N]) {
  auto* box = new QComboBox(parent);
  for (const auto& [text, days] : items) box->addItem(QString::fromUtf8(text), days);
  box->setCurrentIndex(-1);
  return box;
}

// The four name boxes are read-only because the query uses the ids kept in the private members; a
// typed name would have no id behind it.
QLineEdit* readOnly(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setReadOnly(true);
  return e;
}

// The validator accepts only ASCII digits, and an empty text passes too, so the three amount boxes
// may hand on empty strings.
QLineEdit* digits(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  return e;
}

// Shows a picker of the own company's tree; true with ShuJuID/LinShi set when a node was chosen.
bool pickNode(jx::kit::ClientContext& ctx, QWidget* parent, const jx::kit::TreeSource& source, const QString& empty,
              const QString& title) {
  // Clearing both shared fields first means a picker closed without a choice leaves ShuJuID empty,
  // so the function returns false rather than an earlier pick's id.
  ctx.fields().ShuJuID.clear();
  ctx.fields().LinShi.clear();
  auto* picker = new jx::kit::TreePicker(source, ctx, empty, parent);
  picker->setWindowTitle(title);
  picker->goneWarning = QStringLiteral("当前内容不存在或已删除");
  jx::kit::execModal(picker);
  // Success is read from the shared fields the picker fills, not from the dialog's result.
  return !ctx.fields().ShuJuID.isEmpty();
}

}  // namespace

AdvancedQueryPanel::AdvancedQueryPanel(jx::kit::ClientContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  // Widgets
  region = readOnly(this);
  level = readOnly(this);
  staff = readOnly(this);
  referrer = readOnly(this);
  status = new QComboBox(this);
  status->addItems({QStringLiteral("正常"), QStringLiteral("锁定"), QStringLiteral("挂失"), QStringLiteral("过期")});
  // With no status selected currentText() is empty, so inputs() hands on an empty status.
  status->setCurrentIndex(-1);
  birthday = selector(this, kBirthdays);
  expiry = selector(this, kExpiries);
  contact = selector(this, kContacts);
  minTotal = digits(this);
  minPoints = digits(this);
  minBalance = digits(this);
  queryButton = new QPushButton(QStringLiteral("查询"), this);
  resetButton = new QPushButton(QStringLiteral("重置"), this);
  QPushButton* pick[4];
  for (QPushButton*& b : pick) {
    b = new QPushButton(QStringLiteral("..."), this);
    b->setFixedWidth(28);
    // autoDefault is off so that none of the "..." buttons becomes the default button and is
    // pressed by Enter.
    b->setAutoDefault(false);
  }

  // Connections
  connect(pick[0], &QPushButton::clicked, this, &AdvancedQueryPanel::chooseRegion);
  connect(pick[1], &QPushButton::clicked, this, &AdvancedQueryPanel::chooseLevel);
  connect(pick[2], &QPushButton::clicked, this, &AdvancedQueryPanel::chooseStaff);
  connect(pick[3], &QPushButton::clicked, this, &AdvancedQueryPanel::chooseReferrer);
  // The query is read from the widgets at the moment of the click, so a pick made just before it
  // is included.
  connect(queryButton, &QPushButton::clicked, this, [this] { emit queried(inputs()); });
  connect(resetButton, &QPushButton::clicked, this, &AdvancedQueryPanel::reset);

  // Layout
  // Two inputs a row: with the quick and date queries on the same page, the panel stays within
  // a 768-pixel screen.
  auto* grid = new QGridLayout(this);
  int i = 0;
  // Places two inputs per grid row: the i-th call goes to row i/2, columns 0 to 2 or 3 to 5
  // (label, input, optional button). For example, the fifth call (i = 4, 会员状态) lands in row 2,
  // column 0.
  const auto row = [this, grid, &i](const char* text, QWidget* w, QPushButton* b = nullptr) {
    const int r = i / 2, c = (i % 2) * 3;
    grid->addWidget(new QLabel(QString::fromUtf8(text), this), r, c);
    grid->addWidget(w, r, c + 1);
    if (b) grid->addWidget(b, r, c + 2);
    ++i;
  };
  row("会员区域", region, pick[0]);
  row("会员等级", level, pick[1]);
  row("业务主管", staff, pick[2]);
  row("推荐会员", referrer, pick[3]);
  row("会员状态", status);
  row("生日会员", birthday);
  row("过期时间", expiry);
  row("最近联系", contact);
  row("累计消费>=", minTotal);
  row("会员积分>=", minPoints);
  row("会员余额>=", minBalance);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(queryButton);
  buttons->addWidget(resetButton);
  // After eleven calls i is 11, so (11 + 1) / 2 puts the buttons in row 6, below the half-filled
  // row 5, spanning all six columns; the stretch on row 7 pushes the whole grid to the top.
  const int r = (i + 1) / 2;
  grid->addLayout(buttons, r, 0, 1, 6);
  grid->setRowStretch(r + 1, 1);
}

AdvancedQuery AdvancedQueryPanel::inputs() const {
  AdvancedQuery q;
  q.regionId = regionId_;
  q.levelId = levelId_;
  q.staffId = staffId_;
  q.referrerId = referrerId_;
  q.status = status->currentText().trimmed();
  // Each selector adds its condition only when an item is selected; index -1 leaves the field
  // unset.
  if (birthday->currentIndex() >= 0) q.birthdayWithin = birthday->currentData().toInt();
  if (expiry->currentIndex() >= 0) {
    const int days = expiry->currentData().toInt();
    // The "已过期" item (-1) sets only the expired flag and leaves expiresWithin unset, so the two
    // never come from the same pick.
    if (days < 0) q.expired = true;
    else q.expiresWithin = days;
  }
  if (contact->currentIndex() >= 0) q.notContactedFor = contact->currentData().toInt();
  // The three minimums are handed on as raw text, possibly empty, with no conversion.
  q.minTotal = minTotal->text();
  q.minPoints = minPoints->text();
  q.minBalance = minBalance->text();
  return q;
}

void AdvancedQueryPanel::chooseRegion() {
  if (!pickNode(ctx_, this, {QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
                             QStringLiteral("QY_MingCheng"), QStringLiteral("QY_GongSiID")},
                QStringLiteral("区域为空，请添加区域信息"), QStringLiteral("会员区域")))
    return;
  // The id goes into the query, while the name is only shown, trimmed.
  regionId_ = ctx_.fields().ShuJuID;
  region->setText(ctx_.fields().LinShi.trimmed());
}

void AdvancedQueryPanel::chooseLevel() {
  if (!pickNode(ctx_, this, {QStringLiteral("KHZL_KeHuLeiBieXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
                             QStringLiteral("LB_MingCheng"), QStringLiteral("LB_GongSiID")},
                QStringLiteral("等级为空，请添加等级信息"), QStringLiteral("会员等级")))
    return;
  levelId_ = ctx_.fields().ShuJuID;
  level->setText(ctx_.fields().LinShi.trimmed());
}

void AdvancedQueryPanel::chooseStaff() {
  // An empty result means the operator gave up and the current pick stays; on success the id and
  // name are read from the shared fields, and the name is shown untrimmed, unlike the tree picks.
  if (jx::staff::chooseStaff(ctx_, this, QStringLiteral("业务主管理选择")).isEmpty()) return;
  staffId_ = ctx_.fields().ShuJuID;
  staff->setText(ctx_.fields().LinShi);
}

void AdvancedQueryPanel::chooseReferrer() {
  if (!chooseMember(ctx_, this, QStringLiteral("选择推荐会员"))) return;
  referrerId_ = ctx_.fields().ShuJuID;
  referrer->setText(ctx_.fields().LinShi);
}

void AdvancedQueryPanel::reset() {
  // The hidden ids are cleared along with the shown names, so a query after reset carries no
  // leftover id.
  regionId_.clear();
  levelId_.clear();
  staffId_.clear();
  referrerId_.clear();
  for (QLineEdit* e : {region, level, staff, referrer, minTotal, minPoints, minBalance}) e->clear();
  for (QComboBox* c : {status, birthday, expiry, contact}) c->setCurrentIndex(-1);
}

}  // namespace jx::members

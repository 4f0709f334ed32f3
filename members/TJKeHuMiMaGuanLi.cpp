// The member password window; see TJKeHuMiMaGuanLi.h.
#include "members/TJKeHuMiMaGuanLi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/password.h"
#include "members/public/ChaXunHuiYuan.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/dialogs/required_inputs.h"

namespace {

using jx::kit::kHello;
// kWindow is both the window title and the first field of the log row written on a successful
// store, so changing it changes both.
const QString kWindow = QStringLiteral("会员密码管理");
// Shared by all three actions when the look-up box holds no member number.
const QString kNoMember = QStringLiteral("会员信息为空");

// Each password box on both pages is built here so its typing stays hidden; the parent page owns
// it.
QLineEdit* masked(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setEchoMode(QLineEdit::Password);
  return e;
}

}  // namespace

TJKeHuMiMaGuanLi::TJKeHuMiMaGuanLi(jx::kit::ClientContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("TJKeHuMiMaGuanLi"));
  // Widgets
  jx::members::ChaXunHuiYuanSetup s;
  s.columns = jx::members::ChaXunHuiYuanSetup::Columns::C;
  s.ownCompanyOnly = true;
  s.checkInput = true;
  s.reportMissingAfterChooser = true;
  s.lookupFailure.clear();  // GengXin_Data
  s.chooserFailure = QStringLiteral("查询失败，请确定数据连接或从新查询");
  // A newly found member withdraws any passed check and keeps its KH_ShouJi for SpeedButton1Click.
  // Focus then goes to the first box of the open tab: index 0 is the mobile page and index 1 the
  // old-password page, as added at the end of the constructor.
  s.found = [this](const jx::members::MemberRow& row) {
    withdrawChecks();
    mobile_ = row.value(QStringLiteral("KH_ShouJi"));
    (PageControl1->currentIndex() == 0 ? Edit2 : Edit5)->setFocus();
  };
  // Forgetting the mobile number makes the mobile check fail until another member is found.
  s.reset = [this] {
    withdrawChecks();
    mobile_.clear();
  };
  // The setup is moved into the look-up box, so s must not be used after this line.
  HuiYuan = new jx::members::ChaXunHuiYuan(std::move(s), ctx_, this);
  PageControl1 = new QTabWidget(this);
  // This page becomes tab 0 and change becomes tab 1. The found callback relies on that order when
  // it picks the box to focus.
  auto* reset = new QWidget(PageControl1);
  Edit2 = new QLineEdit(reset);
  Edit2->setPlaceholderText(QStringLiteral("请输入手机号码"));
  SpeedButton1 = new QPushButton(QStringLiteral("验证"), reset);
  Label10 = new QLabel(QStringLiteral("请输入正确的会员手机号"), reset);
  Edit3 = masked(reset);
  Edit4 = masked(reset);
  SpeedButton2 = new QPushButton(QStringLiteral("初始"), reset);
  SpeedButton5 = new QPushButton(QStringLiteral("关闭"), reset);
  auto* change = new QWidget(PageControl1);
  Edit5 = masked(change);
  SpeedButton6 = new QPushButton(QStringLiteral("验证"), change);
  Label11 = new QLabel(QStringLiteral("请输入会员原密码"), change);
  Edit6 = masked(change);
  Edit7 = masked(change);
  SpeedButton8 = new QPushButton(QStringLiteral("修改"), change);
  SpeedButton9 = new QPushButton(QStringLiteral("关闭"), change);
  // With auto-default off, Enter in a box does not click a button. Enter is handled only through
  // the returnPressed connections below.
  for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton5, SpeedButton6, SpeedButton8, SpeedButton9})
    b->setAutoDefault(false);
  // This is the start state, with both checks unpassed. It needs Label10 and Label11 to exist
  // already, so it must stay after the widgets are created.
  withdrawChecks();
  jx::ui::installEnterAsTab(this);  // Enter moves on, but runs the step of a box that has one

  // Connections
  connect(SpeedButton1, &QPushButton::clicked, this, &TJKeHuMiMaGuanLi::SpeedButton1Click);
  connect(Edit2, &QLineEdit::returnPressed, this, &TJKeHuMiMaGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJKeHuMiMaGuanLi::SpeedButton2Click);
  // Enter in the repeated box stores the password, just as 初始 does. That box stays disabled until
  // the mobile check passes, so Enter cannot reach store earlier.
  connect(Edit4, &QLineEdit::returnPressed, this, &TJKeHuMiMaGuanLi::SpeedButton2Click);
  connect(SpeedButton6, &QPushButton::clicked, this, &TJKeHuMiMaGuanLi::SpeedButton6Click);
  connect(Edit5, &QLineEdit::returnPressed, this, &TJKeHuMiMaGuanLi::SpeedButton6Click);
  connect(SpeedButton8, &QPushButton::clicked, this, &TJKeHuMiMaGuanLi::SpeedButton8Click);
  connect(Edit7, &QLineEdit::returnPressed, this, &TJKeHuMiMaGuanLi::SpeedButton8Click);
  // Both close buttons go through the confirmation in closeAsked.
  connect(SpeedButton5, &QPushButton::clicked, this, &TJKeHuMiMaGuanLi::closeAsked);
  connect(SpeedButton9, &QPushButton::clicked, this, &TJKeHuMiMaGuanLi::closeAsked);

  // Layout
  const auto page = [](QWidget* tab, QLineEdit* first, const char* firstLabel, QPushButton* check, QLabel* prompt,
                       QLineEdit* password, QLineEdit* repeated, QPushButton* store, QPushButton* close) {
    auto* grid = new QGridLayout(tab);
    grid->addWidget(new QLabel(QString::fromUtf8(firstLabel), tab), 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(check, 0, 2);
    grid->addWidget(prompt, 1, 1, 1, 2);
    auto* group = new QGroupBox(QStringLiteral("修改信息"), tab);
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("管理密码"), group), 0, 0);
    g->addWidget(password, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("验证密码"), group), 1, 0);
    g->addWidget(repeated, 1, 1);
    grid->addWidget(group, 2, 0, 1, 3);
    // The row starts unparented; addLayout below gives it to the grid.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(store);
    buttons->addWidget(close);
    grid->addLayout(buttons, 3, 0, 1, 3);
  };
  page(reset, Edit2, "手机号", SpeedButton1, Label10, Edit3, Edit4, SpeedButton2, SpeedButton5);
  page(change, Edit5, "原密码", SpeedButton6, Label11, Edit6, Edit7, SpeedButton8, SpeedButton9);
  PageControl1->addTab(reset, QStringLiteral("密码初始"));
  PageControl1->addTab(change, QStringLiteral("密码修改"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(HuiYuan);
  v->addWidget(PageControl1);

  // Title
  setWindowTitle(kWindow);
}

// Only enabled state and prompts are reset. Text already typed in the password boxes stays.
void TJKeHuMiMaGuanLi::withdrawChecks() {
  for (QWidget* w : {static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit4), static_cast<QWidget*>(SpeedButton2),
                     static_cast<QWidget*>(Edit6), static_cast<QWidget*>(Edit7), static_cast<QWidget*>(SpeedButton8)})
    w->setEnabled(false);
  Label10->setText(QStringLiteral("请输入正确的会员手机号"));
  Label11->setText(QStringLiteral("请输入会员原密码"));
}

// Called only after a check passes. It opens that page's save path and moves focus to the new
// password.
void TJKeHuMiMaGuanLi::openNewPassword(QLineEdit* first, QLineEdit* second, QPushButton* save, QLabel* label,
                                       const QString& text) {
  for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second), static_cast<QWidget*>(save)})
    w->setEnabled(true);
  label->setText(text);
  first->setFocus();
}

void TJKeHuMiMaGuanLi::SpeedButton1Click() {
  if (HuiYuan->memberNumber().isEmpty()) {
    jx::ui::warning(this, kHello, kNoMember);
    return;
  }
  // The comparison is exact and untrimmed. If the stored number is "13800000000", typing "
  // 13800000000" fails. A member with an empty KH_ShouJi fails even when Edit2 is empty.
  if (mobile_.isEmpty() || Edit2->text() != mobile_) {
    jx::ui::warning(this, kHello, QStringLiteral("会员手机号输入错误，请输入正确的手机号"));
    Edit2->setFocus();
    return;
  }
  openNewPassword(Edit3, Edit4, SpeedButton2, Label10, QStringLiteral("手机号输入正确，请输入管理密码"));
}

// The member is checked before the required-input check, and both come before any query. A failing
// query warns and leaves the new-password boxes closed.
void TJKeHuMiMaGuanLi::SpeedButton6Click() {
  const QString number = HuiYuan->memberNumber();
  if (number.isEmpty()) {
    jx::ui::warning(this, kHello, kNoMember);
    return;
  }
  ctx_.goData();
  if (!jx::kit::checkRequired(this, {jx::kit::required(Edit5, QStringLiteral("请输入会员原密码"), nullptr, false)})) return;
  bool ok = false;
  try {
    jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
    ds.CommandText = QStringLiteral("select top 1 KH_MiMa from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
    ds.Params.set(QStringLiteral("b"), number);
    ds.Open();
    // The stored hash is read and checked here; an empty stored value matches nothing typed.
    ok = !ds.IsEmpty() &&
         jx::verifyPassword(ds.FieldByName(QStringLiteral("KH_MiMa")).AsString().toStdString(),
                            Edit5->text().toStdString(), ctx_.encKey()).ok;
  } catch (const std::exception&) {
    jx::ui::warning(this, kHello, QStringLiteral("验证失败，请确定数据连接或从新验证"));
    return;
  }
  if (!ok) {
    jx::ui::warning(this, kHello, QStringLiteral("会员密码输入错误，请从新输入"));
    Edit5->setFocus();
    return;
  }
  openNewPassword(Edit6, Edit7, SpeedButton8, Label11, QStringLiteral("原密码输入正确，请输入管理密码"));
}

// Only reachable through an enabled save button or Enter in an enabled repeated box, so a check
// has passed for the member shown. Both empty boxes pass the match test and store an empty
// password.
void TJKeHuMiMaGuanLi::store(QLineEdit* password, QLineEdit* repeated) {
  const QString number = HuiYuan->memberNumber();
  if (number.isEmpty()) {
    jx::ui::warning(this, kHello, kNoMember);
    return;
  }
  ctx_.goData();
  if (password->text() != repeated->text()) {
    jx::ui::warning(this, kHello, QStringLiteral("验证密码与管理密码输入不同，请从新输入管理密码"));
    password->setFocus();
    return;
  }
  try {
    jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
    ds.CommandText = QStringLiteral("select top 1 KH_ID,KH_MiMa from KHZL_KeHuZiLiaoXiangXi_SJB where KH_BianHao=:b");
    ds.Params.set(QStringLiteral("b"), number);
    ds.Open();
    if (ds.IsEmpty()) {
      jx::ui::warning(this, kHello, QStringLiteral("当前会员不存在或已删除"));
      return;
    }
    // The question may stay open for any length of time. The row is therefore read again before
    // editing, and a member deleted meanwhile is reported instead of written.
    if (!jx::ui::question(this, kHello, QStringLiteral("是否修改当前会员密码"))) return;
    ds.Close();
    ds.Open();
    if (ds.IsEmpty()) {
      jx::ui::warning(this, kHello, QStringLiteral("当前会员不存在或已删除"));
      return;
    }
    // After the match test above, the repeated box holds the same text as the password box.
    const QString typed = repeated->text();
    ds.Edit();
    // An empty password stays empty (it matches only an empty password); any other is hashed.
    ds.FieldByName(QStringLiteral("KH_MiMa"))
        .SetAsString(typed.isEmpty() ? QString() : QString::fromStdString(jx::hashPassword(typed.toStdString())));
    ds.Post();
    // The change and its log row stand or fall together; the update is matched by the value read.
    jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
    batch.apply(ds);
    ctx_.addLog(batch, {kWindow, QStringLiteral("修改会员密码"), QStringLiteral("修改成功"), QStringLiteral("修改会员密码")});
    try {
      batch.run();
    } catch (const jx::remote::RemoteError& e) {
      // Only a conflict is reported as a failed change here. Any other kind is rethrown out of
      // this handler.
      if (e.kind() != jx::remote::RemoteError::Kind::Conflict) throw;
      jx::ui::warning(this, kHello, QStringLiteral("会员密码修改失败"));
      return;
    }
  } catch (const std::exception&) {
    // Every other failure ends here without the success message, so the dialog stays open for
    // another try.
    ctx_.dataFailed();  // the window stays open
    return;
  }
  // With WA_DeleteOnClose set, close() deletes the dialog, so nothing may touch members after it.
  jx::ui::information(this, kHello, QStringLiteral("会员密码修改成功"));
  close();
}

void TJKeHuMiMaGuanLi::closeAsked() {
  // For example, the question reads 是否确定退出会员密码管理.
  if (jx::ui::question(this, kHello, QStringLiteral("是否确定退出") + windowTitle())) close();
}

// See TJMiMaYanZheng.h.
#include "kit/dialogs/TJMiMaYanZheng.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/password.h"
#include "kit/texts.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "platform/ui/window_setup.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/first_show.h"
#include "kit/modal.h"

// Builds the prompt, a password box and two buttons. Enter in the box runs the same check as 确定.
// With WA_DeleteOnClose the dialog deletes itself when it closes, so it has to be made on the
// heap.
TJMiMaYanZheng::TJMiMaYanZheng(jx::kit::ClientContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  Label1 = new QLabel(QStringLiteral("请输入管理密码"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setEchoMode(QLineEdit::Password);
  SpeedButton1 = jx::kit::commandButton(QStringLiteral("确定"), this);
  SpeedButton2 = jx::kit::commandButton(QStringLiteral("放弃"), this);

  connect(SpeedButton1, &QPushButton::clicked, this, &TJMiMaYanZheng::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJMiMaYanZheng::SpeedButton2Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TJMiMaYanZheng::SpeedButton1Click);

  auto* buttons = jx::kit::buttonRow(nullptr, {SpeedButton1, SpeedButton2});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  setWindowTitle(QStringLiteral("密码验证"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  jx::ui::keepTitleWhole(this);
  setAttribute(Qt::WA_DeleteOnClose);
  jx::kit::onFirstShow(this, [this] {  // the opener sets BiaoTi after making the dialog
    Label1->setText(BiaoTi);
    Edit1->setFocus();
  });
}


// Reads the row whose number equals BianHao: from the member table when GongNeng is 客户, otherwise
// from the operator table. It then checks the typed text against the stored value. A match sets
// ShouFei_True to "1" and accepts; a wrong password clears the box and leaves the dialog open for
// another try.
void TJMiMaYanZheng::SpeedButton1Click() {
  const QString typed = Edit1->text();
  // An empty entry is refused before any query is sent.
  if (typed.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("请输入密码"));
    return;
  }
  const bool member = GongNeng == QStringLiteral("客户");
  const QString table = member ? QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB") : QStringLiteral("CZY_CaoZuoYuanGong_SJB");
  const QString id = member ? QStringLiteral("KH_ID") : QStringLiteral("CZY_ID");
  const QString number = member ? QStringLiteral("KH_BianHao") : QStringLiteral("CZY_CaoZuoYuanID");
  const QString secret = member ? QStringLiteral("KH_MiMa") : QStringLiteral("CZY_MiMa");
  try {
    ctx_.goData();
    jx::remote::TClientDataSet row(ctx_.connection(), QStringLiteral("SQL"));
    // Table and column names come only from the two fixed sets above; the typed account number is
    // bound as parameter b.
    row.CommandText = QStringLiteral("select top 1 ") + id + "," + secret + " from " + table + " where " + number + "=:b";
    row.Params.set(QStringLiteral("b"), BianHao);
    row.Open();
    // An unknown account is never verified; an empty stored value is not a password here.
    const bool found = !row.IsEmpty();
    const QString stored = found ? row.FieldByName(secret).AsString() : QString();
    // A default PasswordCheck counts as a failure, so a missing row or an empty stored value gives
    // the same wrong-password message as a mismatch.
    const auto check = found && !stored.isEmpty()
                           ? jx::verifyPassword(stored.toStdString(), typed.toStdString(), ctx_.encKey())
                           : jx::PasswordCheck{};
    if (!check.ok) {
      jx::ui::warning(this, jx::kit::kHello, QStringLiteral("密码错误，请从新输入"));
      Edit1->clear();
      Edit1->setFocus();
      return;
    }
    // The typed password has just been shown to be right, so it is hashed again and written back
    // to the row's id.
    if (check.needsRehash) {
      // Guarded by the value read: a password changed meanwhile is left alone.
      jx::remote::TBatch batch(ctx_.connection());
      jx::remote::TParams p;
      p.set(QStringLiteral("h"), QString::fromStdString(jx::hashPassword(typed.toStdString())));
      p.set(QStringLiteral("k"), row.FieldByName(id).AsString().toLongLong());
      p.set(QStringLiteral("old"), stored);
      batch.execute(QStringLiteral("update ") + table + " set " + secret + "=:h where " + id + "=:k and " + secret + "=:old", p);
      try {
        // A failed write-back is swallowed so that it does not turn a correct password into a
        // query failure.
        batch.run();
      } catch (const jx::remote::RemoteError&) {
        // The password was right; the stored form stays until the next check.
      }
    }
  } catch (const jx::remote::RemoteError&) {
    // A query failure leaves the dialog open and the flag untouched, so the caller still sees "0"
    // unless a later try succeeds.
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("查询失败，请确定数据连接或从新查询"));
    return;
  }
  // ShouFei_True is how the result reaches verifyPasswordDialog once the modal loop ends.
  ctx_.fields().ShouFei_True = QStringLiteral("1");
  done(QDialog::Accepted);
}

void TJMiMaYanZheng::SpeedButton2Click() {
  ctx_.fields().ShouFei_True = QStringLiteral("0");
  done(QDialog::Rejected);
}

// Routes Escape and the window close through the cancel path, so the flag is written as "0" there
// too.
void TJMiMaYanZheng::reject() { SpeedButton2Click(); }

namespace jx::kit {

// Sets the flag to "0" before showing, so any close that does not pass the check answers false.
// The dialog deletes itself on close, so only the shared flag is read afterwards.
bool verifyPasswordDialog(jx::kit::ClientContext& ctx, const QString& gongNeng, const QString& biaoTi,
                          const QString& bianHao, QWidget* parent) {
  auto* d = new TJMiMaYanZheng(ctx, parent);
  d->GongNeng = gongNeng;
  d->BiaoTi = biaoTi;
  d->BianHao = bianHao;
  ctx.fields().ShouFei_True = QStringLiteral("0");
  jx::kit::execModal(d);
  return ctx.fields().ShouFei_True == QStringLiteral("1");
}

}  // namespace jx::kit

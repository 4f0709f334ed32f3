// The item dialog: its inputs, its start per mode and its one write with the log row.
#include "staff/TJGongZiXiangMuXiangXi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "staff/salary_templates.h"
#include "kit/first_show.h"
#include "kit/texts.h"

namespace {
using jx::kit::kHello;
// This is the third text given to posting().post, next to the failure and caption texts. Its
// wording covers a template that no longer exists.
const QString kGone = QStringLiteral("工资模板不存在，不能添加工资项目");
}  // namespace

TJGongZiXiangMuXiangXi::TJGongZiXiangMuXiangXi(jx::kit::ClientContext& ctx, QWidget* parent)
    : CounterForm(ctx, QStringLiteral("确定"), parent) {
  setObjectName(QStringLiteral("TJGongZiXiangMuXiangXi"));
  Edit1 = new QLineEdit(this);
  // The number is shown but cannot be typed. It comes from the opener or, when reading, from the
  // stored row.
  Edit1->setEnabled(false);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  Edit2 = new QLineEdit(this);
  Edit2->setStyleSheet(QStringLiteral("color: red;"));
  // Digits and one decimal point: a second point would make the amount no number at all.
  Edit2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Edit2));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setFixedHeight(60);
  CheckBox1 = printTick();
  SpeedButton1 = postButton();
  SpeedButton2 = closeButton();
  jx::kit::enterPresses(Memo1, SpeedButton1);

  // No number of its own: the item is a row of the template whose number Edit1 shows.
  describe({.title = QStringLiteral("工资项目详细"),
            .sections = {{{},
                          {{QStringLiteral("编号"), Edit1},
                           {QStringLiteral("项目"), ComboBox1},
                           {QStringLiteral("金额"), Edit2},
                           {QStringLiteral("说明"), Memo1}}}},
            .carried = {ComboBox1, Edit2, Memo1},
            .askToClose = false,
            .tickCaption = QStringLiteral("连续添加"),
            .enterMovesOn = true});
  setFixedSize(356, 290);
  // FormShow runs at first show, after the opener has set LeiXing, Var_GongNeng and ID, which the
  // constructor cannot yet see.
  jx::kit::onFirstShow(this, [this] { FormShow(); });
}

void TJGongZiXiangMuXiangXi::FormShow() {
  // Presets replace the list only when there are some. Index -1 leaves the text empty, so no
  // preset is chosen in advance.
  const QStringList presets = jx::staff::itemPresets(LeiXing);
  if (!presets.isEmpty()) {
    ComboBox1->clear();
    ComboBox1->addItems(presets);
    ComboBox1->setCurrentIndex(-1);
  }
  setWindowTitle(QStringLiteral("数据正在获取中，请等待。。。。"));
  // The dialog shows the waiting title until the deferred load runs 100 ms later.
  context().later(100, this, [this] { ChuShiTimer(); });
}

// Reads at most one row by PZ_ID. It returns false for no row, so a missing item can be told apart
// from a failed read, which runOrReport reports.
bool TJGongZiXiangMuXiangXi::ChaXunXinXi() {
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select top 1 * from ") + jx::staff::kItemTable + QStringLiteral(" where PZ_ID=:i");
  ds.Params.set(QStringLiteral("i"), ID.trimmed());
  ds.Open();
  if (ds.IsEmpty()) return false;
  Edit1->setText(ds.FieldByName(QStringLiteral("PZ_BianHao")).AsString().trimmed());
  ComboBox1->setEditText(ds.FieldByName(QStringLiteral("PZ_XiangMu")).AsString().trimmed());
  Edit2->setText(ds.FieldByName(QStringLiteral("PZ_JinE")).AsString().trimmed());
  Memo1->setPlainText(ds.FieldByName(QStringLiteral("PZ_ShuoMing")).AsString().trimmed());
  return true;
}

void TJGongZiXiangMuXiangXi::ChuShiTimer() {
  // Add mode needs no read. For example, LeiXing "补贴项目" gives the title "补贴项目添加".
  if (Var_GongNeng == QStringLiteral("1")) {
    ComboBox1->setFocus();
    setWindowTitle(LeiXing + QStringLiteral("添加"));
    return;
  }
  bool found = false;
  // A failed read or a missing row closes the dialog through closeLater, not from inside this
  // handler.
  if (!jx::kit::runOrReport(context(), [this, &found] { found = ChaXunXinXi(); }, this,
                            QStringLiteral("数据读取失败，系统强制退出本窗口"))) {
    closeLater();
    return;
  }
  if (!found) {
    jx::ui::warning(this, kHello, QStringLiteral("当前信息不存在，系统将会自动关闭当前窗口"));
    closeLater();
    return;
  }
  // The 连续添加 tick matters only when adding (post tests adding and the tick), so it is disabled
  // here.
  CheckBox1->setEnabled(false);
  // "0" is view: the inputs are disabled and 确定 is hidden. Any other mode besides "1" is change.
  if (Var_GongNeng == QStringLiteral("0")) {
    for (QWidget* w : {static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Memo1)})
      w->setEnabled(false);
    SpeedButton1->hide();
    setWindowTitle(LeiXing + QStringLiteral("详细"));
  } else {
    setWindowTitle(LeiXing + QStringLiteral("修改"));
    ComboBox1->setFocus();
  }
}

void TJGongZiXiangMuXiangXi::post() {
  const QString number = Edit1->text().trimmed();
  const QString name = ComboBox1->currentText().trimmed();
  const QString amount = Edit2->text().trimmed();
  // Edit1 cannot be typed, so this fails only when the opener or the stored row left the number
  // blank.
  if (number.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("编号不能为空"));
    return;
  }
  if (name.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("项目不能为空"));
    ComboBox1->setFocus();
    return;
  }
  if (amount.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("金额不能为空"));
    Edit2->setFocus();
    return;
  }
  // The payroll adds the amounts up: a value it cannot read is refused here.
  if (!jx::staff::readableAmount(amount)) {
    jx::ui::warning(this, kHello, QStringLiteral("金额只能是数字，最多四位小数"));
    Edit2->setFocus();
    return;
  }
  // The title serves as the action text. For example, "工资项目修改" gives the question "是否工资项目修改" and
  // the success text "工资项目修改成功".
  const QString caption = windowTitle();
  if (!jx::ui::question(this, kHello, QStringLiteral("是否") + caption)) return;
  context().goData();
  const QDateTime now = context().ui().now();
  const QString time = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  // Only "1" inserts; every other mode updates by ID.
  const bool adding = Var_GongNeng == QStringLiteral("1");
  // The item is written only while its template (and, when changed, the item) still exists.
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  // The guard on the template is added before the write, in the same batch.
  jx::staff::addTemplateExistsGuard(batch, number);
  jx::remote::TParams p;
  p.set(QStringLiteral("x"), name).set(QStringLiteral("j"), amount).set(QStringLiteral("s"), Memo1->toPlainText().trimmed());
  p.set(QStringLiteral("t"), time);
  if (adding) {
    // On add the kind, the number and today's date are stored as well. An update changes only the
    // name, amount, note and time, so number, kind and date stay as first written.
    p.set(QStringLiteral("b"), number).set(QStringLiteral("l"), LeiXing).set(QStringLiteral("r"), now.toString(QStringLiteral("yyyy-MM-dd")));
    batch.execute(QStringLiteral("insert into ") + jx::staff::kItemTable +
                      QStringLiteral("(PZ_BianHao,PZ_LeiXing,PZ_XiangMu,PZ_JinE,PZ_ShuoMing,PZ_ShiJian,PZ_RiQi) "
                                     "values(:b,:l,:x,:j,:s,:t,:r)"),
                  p, 1);
  } else {
    p.set(QStringLiteral("i"), ID.trimmed());
    batch.execute(QStringLiteral("update ") + jx::staff::kItemTable +
                      QStringLiteral(" set PZ_XiangMu=:x,PZ_JinE=:j,PZ_ShuoMing=:s,PZ_ShiJian=:t where PZ_ID=:i"),
                  p, 1);
  }
  const jx::kit::LogEntry log{QStringLiteral("工资模板管理"), LeiXing, QStringLiteral("操作成功"), LeiXing};
  // After success with 连续添加 ticked on an add, the inputs are emptied and the dialog stays open for
  // the next item; otherwise it closes.
  posting().post(batch, log, {caption + QStringLiteral("失败"), caption, kGone}, [this, caption, adding](const jx::posting::Outcome&) {
    jx::ui::information(this, kHello, caption + QStringLiteral("成功"));
    if (adding && CheckBox1->isChecked()) {
      ComboBox1->setEditText(QString());
      Edit2->clear();
      Memo1->clear();
      ComboBox1->setFocus();
      return;
    }
    closeLater();
  });
}

void TJGongZiXiangMuXiangXi::closeLater() {
  // The close is queued with zero delay, so it happens after the running handler returns rather
  // than inside it.
  context().later(0, this, [this] { close(); });
}

/*
 * A call-record list window adds a detail pane, a recording player and three colour boxes below
 * the paged list. Selecting a row copies its recording path, phone number and notes into the pane.
 * Those copies drive playback, member look-up, call back and SMS. Handling and deleting each
 * commit one batch with a log row, then remove the row from the list without reloading. Recordings
 * are reached only through recordingInside against the program's LuYin folder.
 */
#include "members/calls/TJTongHuaJiLuGuanLi.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "members/calls/call_list.h"
#include "members/calls/recording_path.h"
#include "members/calls/recording_player.h"
#include "members/public/member_details.h"
#include "platform/plugin/telephony_channel.h"
#include "platform/remote/batch.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lists/list_actions.h"
#include "kit/operation_log.h"
#include "kit/texts.h"

namespace {

const QString kWindow = QStringLiteral("通话记录管理");
const QString kTable = QStringLiteral("DXPT_KehuLaiDianXiangXi_SJB");
const QString kDone = QStringLiteral("完成处理");

}  // namespace

// The list setup receives the colours array for painting rows, and a callback that returns the
// list when called.
TJTongHuaJiLuGuanLi::TJTongHuaJiLuGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, jx::members::callListSetup(ctx, colours, [this] { return list(); }), parent) {
  // Data
  recordingsFolder = QDir(ctx.programDir()).filePath(QStringLiteral("LuYin"));
  auto& l = *list();
  // Widgets: the detail pane with handling, the player
  Edit1 = new QLineEdit;
  Edit1->setReadOnly(true);
  Memo1 = new QPlainTextEdit;
  Memo1->setReadOnly(true);
  Memo2 = new QPlainTextEdit;
  SpeedButton3 = new QPushButton(QStringLiteral("处理"));
  // The player asks playable() at play time, so it always uses the selected row's recording.
  recordingPlayer = new jx::members::RecordingPlayer([this] { return playable(); });
  SpeedButton4 = recordingPlayer->playButton;
  SpeedButton5 = recordingPlayer->pauseButton;
  SpeedButton6 = recordingPlayer->stopButton;
  TrackBar1 = recordingPlayer->track;
  auto* details = new QTabWidget;
  auto* notes = new QWidget;
  auto* nl = new QHBoxLayout(notes);
  nl->addWidget(new QLabel(QStringLiteral("业务事项")));
  nl->addWidget(Edit1);
  nl->addWidget(new QLabel(QStringLiteral("摘要")));
  nl->addWidget(Memo1, 1);
  details->addTab(notes, QStringLiteral("通话记要"));
  auto* handling = new QWidget;
  auto* hl = new QHBoxLayout(handling);
  hl->addWidget(Memo2, 1);
  hl->addWidget(SpeedButton3);
  details->addTab(handling, QStringLiteral("处理说明"));
  details->setMaximumHeight(110);
  // The three colour boxes: a choice repaints the rows at once and is not kept.
  auto* colourRow = new QWidget;
  auto* cl = new QHBoxLayout(colourRow);
  cl->setContentsMargins(0, 0, 0, 0);
  const QString colourLabels[] = {QStringLiteral("拨出电话颜色"), QStringLiteral("已接电话颜色"), QStringLiteral("未接天电话颜色")};
  for (int i = 0; i < 3; ++i) {
    colourBoxes[i] = new jx::kit::ColourBox(colours[i]);
    cl->addWidget(new QLabel(colourLabels[i]));
    cl->addWidget(colourBoxes[i]);
    // i indexes colours and colourBoxes alike: 0 is outgoing, 1 is incoming and 2 is missed.
    connect(colourBoxes[i], &jx::kit::ColourBox::colourChanged, this, [this, i](const QColor& c) { setColour(i, c); });
  }
  cl->addStretch();
  l.insertBelowList(details);
  l.insertBelowList(recordingPlayer);
  l.insertBelowList(colourRow);
  l.addRowButton(SpeedButton3);
  // Enter in the handling note handles the call; with none chosen it asks and reports the
  // failure, where the button is off.
  jx::kit::enterRuns(Memo2, [this] { SpeedButton3Click(); });

  // Commands
  setActions({
      jx::kit::refreshAction(l, QStringLiteral("更新")),
      {QStringLiteral("详细"), QStringLiteral("会员详细"), QStringLiteral("详细"), true, [this] { showMemberOfCall(); }, true},
      {QStringLiteral("删除"), QStringLiteral("记录删除"), QStringLiteral("删除"), true, [this] { deleteTicked(); }},
      {QStringLiteral("联系"), QStringLiteral("会员联系"), QStringLiteral("联系"), true, [this] { callBack(); }},
      {QStringLiteral("短信"), QStringLiteral("短信发送"), QStringLiteral("短信"), true, [this] { context().smsTo(number_); }},
      jx::kit::exportAction(l, this, QStringLiteral("导出记录")),
      jx::kit::printAction(l, this, QStringLiteral("打印记录")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });

  // "录音放音" follows "更新" in the popup; it has no tool button of its own but the player's.
  QMenu* popup = actions()->popup();
  N7 = new QAction(QStringLiteral("录音放音"), popup);
  N7->setEnabled(false);
  // value(1) yields null when the popup has fewer than two actions, and inserting before null
  // appends.
  popup->insertAction(popup->actions().value(1), N7);
  // The popup entry clicks the player's own play button, so both start playback the same way.
  connect(N7, &QAction::triggered, SpeedButton4, &QPushButton::click);

  // Connections
  connect(&l, &jx::kit::PagedList::rowSelected, this, &TJTongHuaJiLuGuanLi::rowChanged);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJTongHuaJiLuGuanLi::SpeedButton3Click);
}

void TJTongHuaJiLuGuanLi::setColour(int type, const QColor& c) {
  colours[type] = c;
  colourBoxes[type]->setColour(c);
  list()->recolour();
}

// row is negative when nothing is selected. Every copy is then cleared and playback is disabled.
void TJTongHuaJiLuGuanLi::rowChanged(int row) {
  auto& l = *list();
  path_ = row >= 0 ? l.cell(row, QStringLiteral("LD_LuYinDiZhi")).trimmed() : QString();
  number_ = row >= 0 ? l.cell(row, QStringLiteral("LD_LaiDianHaoMa")).trimmed() : QString();
  Edit1->setText(row >= 0 ? l.cell(row, QStringLiteral("LD_YeWuShiXiang")) : QString());
  Memo1->setPlainText(row >= 0 ? l.cell(row, QStringLiteral("LD_ZhaiYao")) : QString());
  Memo2->setPlainText(row >= 0 ? l.cell(row, QStringLiteral("LD_ChuLiShuoMing")) : QString());
  N7->setEnabled(!path_.isEmpty());
  recordingPlayer->setRecorded(!path_.isEmpty());
}

void TJTongHuaJiLuGuanLi::SpeedButton3Click() {
  context().goData();
  const QString id = selected(QStringLiteral("LD_ID"));
  const QString fail = QStringLiteral("通话记录处理失败");
  // The question comes before the id test, so with no row selected the user confirms first and
  // then sees the failure text.
  if (!jx::ui::question(this, jx::kit::kHello, QStringLiteral("是否处理当前通话记录"))) return;
  if (id.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, fail);
    return;
  }
  bool there = false;
  if (!jx::kit::runGuarded(this, fail, [&] {
        jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
        ds.CommandText = QStringLiteral("select top 1 LD_ID from ") + kTable + QStringLiteral(" where LD_ID=:id and LD_GongSiID=:g");
        ds.Params.set(QStringLiteral("id"), id).set(QStringLiteral("g"), context().fields().GongSiID);
        ds.Open();
        there = !ds.IsEmpty();
      }))
    return;
  if (!there) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("当前通话记录不存在或已删除"));
    return;
  }
  // One batch: the row of the own company must still be there (one row), and the log row.
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  jx::remote::TParams p;
  // The note is stored trimmed. LD_ChuLiFangShi is set to 完成处理 together with it.
  p.set("s", Memo2->toPlainText().trimmed()).set("done", kDone).set("id", id).set("g", context().fields().GongSiID);
  batch.execute(QStringLiteral("update ") + kTable +
                    QStringLiteral(" set LD_ChuLiShuoMing=:s,LD_ChuLiFangShi=:done where LD_ID=:id and LD_GongSiID=:g"),
                p, 1);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("处理通话记录"), QStringLiteral("处理成功"), QStringLiteral("处理通话记录")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, fail, false)) return;
  // The handled row leaves the list at once; no reload follows.
  list()->removeRow(list()->selectedRow());
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("通话记录处理成功！"));
}

// Ticked rows are handled from the last to the first, so removing one never shifts a row still to
// come. For example, ticks on 2 and 5 remove 5, then 2. Each row commits on its own, so a failure
// stops the loop and leaves earlier deletions done. With nothing ticked, only the completion
// message shows.
void TJTongHuaJiLuGuanLi::deleteTicked() {
  if (!jx::ui::question(this, jx::kit::kHello, QStringLiteral("是否删除当前选择通话记录"))) return;
  auto& l = *list();
  const std::vector<int> ticked = l.tickedRows();
  for (auto it = ticked.rbegin(); it != ticked.rend(); ++it) {
    const int row = *it;
    // The row and its log row first; the file only after they are gone, and only inside the
    // recordings folder, so a failed delete never leaves a row without its recording.
    const QString recording = jx::members::recordingInside(l.cell(row, QStringLiteral("LD_LuYinDiZhi")), recordingsFolder);
    jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
    jx::remote::TParams p;
    p.set("id", l.cell(row, QStringLiteral("LD_ID")).trimmed()).set("g", context().fields().GongSiID);
    batch.execute(QStringLiteral("Delete from ") + kTable + QStringLiteral(" where LD_ID=:id and LD_GongSiID=:g"), p, 1);
    const jx::kit::LogEntry log{kWindow, QStringLiteral("批量删除通话记录"), QStringLiteral("删除成功"),
                                QStringLiteral("批量删除通话记录")};
    if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("通话记录删除失败"), false)) return;
    if (!recording.isEmpty()) {
      // The player is asked to release the file before it is removed.
      recordingPlayer->release(recording);
      QFile::remove(recording);
    }
    l.removeRow(row);
  }
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("选择通话记录删除完成"));
}

void TJTongHuaJiLuGuanLi::showMemberOfCall() {
  // With no row selected it returns silently, with no warning.
  if (number_.isEmpty()) return;
  jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("GOSQL"));
  ds.CommandText = QStringLiteral(
      "select top 1 KH_BianHao from KHZL_KeHuZiLiaoXiangXi_SJB where KH_DianHua=:n OR KH_ShouJi=:n OR KH_ChuanZhen=:n");
  ds.Params.set("n", number_);
  if (!jx::kit::openOrReport(context(), ds, this, jx::kit::kGeneralFailureText)) return;  // not the window's to catch
  if (ds.IsEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("当前客户不存在或没有登记"));
    return;
  }
  jx::members::openMemberDetails(context(), this, QStringLiteral("0"), ds.FieldByName(QStringLiteral("KH_BianHao")).AsString().trimmed());
}

void TJTongHuaJiLuGuanLi::callBack() {
  // An empty number_ means no row is selected, or the row has no number.
  if (number_.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("请选择会员"));
    return;
  }
  if (!jx::ui::question(this, jx::kit::kHello,
                        QStringLiteral("是否确定拨打：《") + number_ + QStringLiteral("》电话\r提示：请摘机当前电话")))
    return;
  // A fresh channel is made for each call. A false result is reported as a missing or incomplete
  // configuration file.
  if (!jx::plugin::TelephonyChannel().requestDial(number_))
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("配置文件不全或不存在"));
}

// This returns an empty string when the row has no recording, or when its path is not inside
// recordingsFolder.
QString TJTongHuaJiLuGuanLi::playable() const { return jx::members::recordingInside(path_, recordingsFolder); }

// Call records: a recording is played or deleted only inside the recordings folder; the
// window's kinds, colours, handling and deleting (rows, files and log rows together).
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QAction>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "members/calls/TJTongHuaJiLuGuanLi.h"
#include "members/TJKeHuHuiYuanXiangXi.h"
#include "members/calls/recording_path.h"
#include "platform/media/playback.h"
#include "tests/members/calls/call_records_fixture.h"
#include "tests/support/when_modal.h"
#include "tests/support/list_rows.h"
#include "tests/support/type_text.h"
#include "kit/data_call.h"
#include "kit/lists/query_panel.h"
#include "tests/support/wait_until.h"

namespace {

using jx::members::testing::CallRecordsTest;
using jx::members::testing::touch;
using jx::test::retype;

TEST(RecordingPath, OnlyExistingFilesInsideTheFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("LuYin");
  QDir().mkpath(folder + "/2026");
  touch(folder + "/2026/a.wav");
  touch(dir.filePath("secret.txt"));
  QFile::link(dir.filePath("secret.txt"), folder + "/link.wav");
  const QString inside = QFileInfo(folder + "/2026/a.wav").canonicalFilePath();
  struct Case { QString stored; QString want; };
  const Case cases[] = {
      {folder + "/2026/a.wav", inside},
      {"  " + folder + "/2026/a.wav  ", inside},        // trimmed as read from the row
      {"2026/a.wav", inside},                            // relative: inside the folder
      {folder + "/2026/../../secret.txt", ""},          // climbs out
      {"../secret.txt", ""},
      {dir.filePath("secret.txt"), ""},                  // absolute, outside
      {folder + "/link.wav", ""},                        // a link that leads out
      {folder + "/2026/missing.wav", ""},
      {folder, ""},                                      // the folder itself is no recording
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    EXPECT_EQ(jx::members::recordingInside(c.stored, folder), c.want);
  }
  EXPECT_EQ(jx::members::recordingInside(inside, dir.filePath("NoSuchFolder")), "");
}

TEST_P(CallRecordsTest, KindsColoursAndTicks) {
  auto* w = shownWindow();
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：共有 3 条通话记录信息，合计：1 页，每页 20 条。 ");
  const int missed = rowOf(w, "13800000003");
  EXPECT_EQ(jx::test::background(w->list()->model(), missed, 3), QColor(166, 202, 240));
  // The chooser keeps the program's look: it is not painted in the box's colour.
  int boxColoured = -1, pixels = 0;
  jx::test::whenModal<QColorDialog>([&](QColorDialog* d) {
    const QImage shot = d->grab().toImage();
    pixels = shot.width() * shot.height();
    boxColoured = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) boxColoured += QColor(shot.pixel(x, y)) == QColor(166, 202, 240);
    d->setCurrentColor(QColor(1, 2, 3));
    d->accept();
  });
  w->colourBoxes[2]->click();  // a new colour paints at once
  EXPECT_EQ(jx::test::background(w->list()->model(), missed, 3), QColor(1, 2, 3));
  ASSERT_GT(pixels, 0);
  EXPECT_LT(boxColoured * 10, pixels) << boxColoured << " of " << pixels << " pixels in the box's colour";
  EXPECT_EQ(w->list()->model()->text(rowOf(w, "13800000001"), 12), "√");  // 录音 (sub-item 11)
  EXPECT_EQ(w->list()->model()->text(missed, 12), "");

  // The quick query by number: a part of it, or nothing typed for every call.
  retype(w->query()->Edit1, "0002");
  w->query()->Button2->click();
  EXPECT_EQ(w->list()->state().rowCount, 1);
  retype(w->query()->Edit1, "");
  w->query()->Button2->click();
  EXPECT_EQ(w->list()->state().rowCount, 3);
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：系统共查询到 3 条通话记录信息，合计：1 页，每页 20 条。 ");

  chooseKind(w, "私人事务");
  EXPECT_EQ(w->list()->statusLine()->text(), "系统提示：当前共有 1 条私人事务电话记录，合计：1 页，每页20 条。 ");
  chooseKind(w, "今日电话");  // the fake clock's today: 2026-12-13
  EXPECT_EQ(w->list()->state().rowCount, 1);
  chooseKind(w, "未接电话");
  EXPECT_EQ(w->list()->state().rowCount, 1);

  showQueryPage(w, 0);
  retype(w->query()->DateTimePicker1, "2026-11-12");
  retype(w->query()->DateTimePicker2, "2026-12-12");
  w->query()->Button1->click();  // 30 days: accepted
  EXPECT_EQ(w->list()->state().rowCount, 2);
  retype(w->query()->DateTimePicker1, "2026-11-11");
  w->query()->Button1->click();
  EXPECT_EQ(ui_->lastText(), "查询日期最多为30天");
  delete w;
}

// The query page: "快速查询 " above "查询方式" (calendar and dates), the number box emptied by a
// double click; a group node of the kinds tree fetches the first page of the current query
// without counting again; the page size has no upper bound.
TEST_P(CallRecordsTest, QueryGroupsGroupNodesAndPageSize) {
  auto* w = shownWindow();
  jx::kit::QueryPanel* q = w->query();
  auto* quick = qobject_cast<QGroupBox*>(q->Edit1->parentWidget());
  auto* dates = qobject_cast<QGroupBox*>(q->DateTimePicker1->parentWidget());
  ASSERT_TRUE(quick && dates);
  EXPECT_EQ(quick->title(), "快速查询 ");
  EXPECT_EQ(dates->title(), "查询方式");
  EXPECT_EQ(q->MonthCalendar1->parentWidget(), dates);
  EXPECT_LT(quick->y(), dates->y());
  EXPECT_EQ(q->Edit1->placeholderText(), "请输入通话号码查询");
  EXPECT_EQ(q->Edit1->toolTip(), "提示：双击可清除输入信息");
  QTest::keyClicks(q->Edit1, "0002");
  QTest::mouseDClick(q->Edit1, Qt::LeftButton);
  EXPECT_EQ(q->Edit1->text(), "");

  jx::kit::PagedList& l = *w->list();
  l.pageSizeBox()->selectAll();
  QTest::keyClicks(l.pageSizeBox(), "1");
  ctx_.clock.advance(300);
  EXPECT_EQ(l.statusLine()->text(), "系统提示：共有 3 条通话记录信息，合计：3 页，每页 1 条。 ");
  l.nextButton()->click();
  EXPECT_EQ(l.pageBox()->text(), "2");
  // A call comes in meanwhile: the group node leaves the count (3 calls, 3 pages) as it was.
  call("拨出", "13800000009", "普通事务", "2026-12-13", "");
  showQueryPage(w, 1);
  jx::kit::IdTreeView* kinds = q->tree(0);
  ASSERT_TRUE(kinds->isVisible());
  QTreeWidgetItem* group = kinds->findItems("电话类型", Qt::MatchExactly).value(0);
  ASSERT_TRUE(group);
  QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {}, kinds->visualItemRect(group).center());
  EXPECT_EQ(l.pageBox()->text(), "1");
  EXPECT_EQ(l.state().current, 1);
  EXPECT_EQ(l.statusLine()->text(), "系统提示：共有 3 条通话记录信息，合计：3 页，每页 1 条。 ");
  ASSERT_EQ(l.rowCount(), 1);
  EXPECT_EQ(l.cell(0, "LD_LaiDianHaoMa"), "13800000009");  // page 1, newest first

  l.pageSizeBox()->selectAll();
  QTest::keyClicks(l.pageSizeBox(), "600");
  ctx_.clock.advance(300);
  EXPECT_EQ(l.statusLine()->text(), "系统提示：共有 4 条通话记录信息，合计：1 页，每页 600 条。 ");
  EXPECT_TRUE(ui_->shown.isEmpty());
  delete w;
}

TEST_P(CallRecordsTest, DetailsOpenTheRecordOfTheMemberWhoCalled) {
  exec("insert into KHZL_KeHuZiLiaoXiangXi_SJB(KH_GongSiID,KH_BianHao,KH_MingCheng,KH_ShouJi) "
       "values('GS000002','KH000007','王五','13800000001')");
  auto* w = shownWindow();
  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000001"));
  QString shown;
  jx::test::whenModal<TJKeHuHuiYuanXiangXi>([&](TJKeHuHuiYuanXiangXi* d) {
    shown = d->Edit1->text();
    d->reject();
  });
  w->button("详细")->click();
  EXPECT_EQ(shown, "KH000007");

  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000002"));
  w->button("详细")->click();  // nobody registered with that number
  EXPECT_EQ(ui_->lastText(), "当前客户不存在或没有登记");
  w->close();
}

// With the server gone each command tells its own failure and none reconnects: the member
// details, the print and the page buttons are not the window's to catch (the general failure),
// handling and the kinds tree have texts of their own.
TEST_P(CallRecordsTest, EachCommandLostOnTheConnectionTellsItsOwnFailure) {
  auto* w = shownWindow();
  const int row = rowOf(w, "13800000001");
  jx::test::clickRow(w->list()->view(), row);
  jx::test::clickTick(w->list()->view(), row);
  conn_.Close();
  server_.stop();
  const QString general = jx::kit::kGeneralFailureText;
  struct Command {
    const char* name;
    std::function<void()> click;
    QString told;
  };
  const Command commands[] = {
      {"详细", [&] { w->button("详细")->click(); }, general},
      {"处理", [&] { w->SpeedButton3->click(); }, "通话记录处理失败"},
      {"打印", [&] { w->button("打印")->click(); }, general},
      {"首页", [&] { w->list()->firstButton()->click(); }, general},
      // Last: a query disables the row buttons.
      {"拨出电话", [&] { chooseKind(w, "拨出电话"); }, "查询失败，请确定数据连接或更新数据连接"},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.name);
    ui_->shown.clear();
    c.click();
    ASSERT_FALSE(ui_->shown.isEmpty());
    EXPECT_EQ(ui_->lastText(), c.told);
    EXPECT_EQ(ctx_.failures, 0);
  }
  EXPECT_EQ(w->list()->rowCount(), 3);
  EXPECT_TRUE(ctx_.printed.isEmpty());
  w->close();
}

// The popup's "录音放音" plays the selected row's recording through the player's button; it is
// there only while the row has one.
TEST_P(CallRecordsTest, ThePopupPlaysTheRecordingOfTheRow) {
  auto* w = shownWindow();
  QStringList items;
  auto* popup = qobject_cast<QWidget*>(w->N7->parent());  // the popup the action was made in
  ASSERT_NE(popup, nullptr);
  for (QAction* a : popup->actions()) items << a->text();
  EXPECT_EQ(items.mid(0, 2), (QStringList{"更新", "录音放音"}));
  auto select = [&](const QString& number) {
    jx::test::clickRow(w->list()->view(), rowOf(w, number));
  };
  select("13800000003");  // no recording
  EXPECT_FALSE(w->N7->isEnabled());
  select("13800000002");  // a recording outside the folder: the player refuses it
  ASSERT_TRUE(w->N7->isEnabled());
  w->N7->trigger();
  EXPECT_EQ(ui_->lastText(), "当前没有录音文件");
  delete w;
}

TEST_P(CallRecordsTest, HandlingAndDeletingKeepRowsFilesAndLogsTogether) {
  auto* w = shownWindow();
  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000003"));
  EXPECT_FALSE(w->SpeedButton4->isVisibleTo(w));  // no recording: no player
  showHandlingPage(w);
  retype(w->Memo2, "  已回电  ");
  w->SpeedButton3->click();
  EXPECT_EQ(ui_->lastText(), "通话记录处理成功！");
  EXPECT_EQ(rows("select LD_ChuLiShuoMing,LD_ChuLiFangShi from DXPT_KehuLaiDianXiangXi_SJB where LD_LaiDianHaoMa='13800000003'"),
            QStringList{"已回电|完成处理"});
  EXPECT_EQ(rowOf(w, "13800000003"), -1);  // gone from the page, still in the table

  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000002"));
  w->SpeedButton4->click();  // its path lies outside the folder
  EXPECT_EQ(ui_->lastText(), "当前没有录音文件");

  for (int r = 0; r < w->list()->rowCount(); ++r) jx::test::clickTick(w->list()->view(), r);
  w->button("删除")->click();
  EXPECT_EQ(ui_->lastText(), "选择通话记录删除完成");
  EXPECT_FALSE(QFile::exists(folder_ + "/a.wav"));             // inside the folder: deleted with its row
  EXPECT_TRUE(QFile::exists(dir_.filePath("outside.wav")));    // outside: never touched
  EXPECT_EQ(scalar("select count(LD_ID) from DXPT_KehuLaiDianXiangXi_SJB where LD_GongSiID='GS000002'"), "1");
  EXPECT_EQ(scalar("select count(LD_ID) from DXPT_KehuLaiDianXiangXi_SJB"), "2");
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang='批量删除通话记录'"), "2");
  EXPECT_EQ(w->list()->rowCount(), 0);
  delete w;
}

// Enter in the handling note handles the call as "处理" does; a call deleted meanwhile is told.
TEST_P(CallRecordsTest, EnterInTheNoteHandlesAndACallDeletedMeanwhileIsTold) {
  auto* w = shownWindow();
  showHandlingPage(w);
  ASSERT_TRUE(w->Memo2->isVisible());
  const std::pair<QString, QString> cases[] = {{"13800000003", "通话记录处理成功！"}, {"13800000002", "当前通话记录不存在或已删除"}};
  for (const auto& [number, told] : cases) {
    jx::test::clickRow(w->list()->view(), rowOf(w, number));
    if (told != "通话记录处理成功！")
      exec("delete from DXPT_KehuLaiDianXiangXi_SJB where LD_LaiDianHaoMa=:n", {{"n", number}});
    retype(w->Memo2, "已回电");
    QTest::keyClick(w->Memo2, Qt::Key_Return);
    EXPECT_EQ(ui_->lastText(), told) << number.toStdString();
    EXPECT_FALSE(w->Memo2->toPlainText().contains('\n'));  // no line break typed
  }
  EXPECT_EQ(rows("select LD_ChuLiShuoMing from DXPT_KehuLaiDianXiangXi_SJB where LD_LaiDianHaoMa='13800000003'"),
            QStringList{"已回电"});
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang='处理通话记录'"), "1");
  delete w;
}

// A handled call leaves the page and no other call takes its place: the note keeps the focus,
// and an Enter that follows asks, as the handling does, and then reports the failure: the
// operator has chosen no call, and nothing is handled.
TEST_P(CallRecordsTest, AfterHandlingNoOtherCallIsSelected) {
  auto* w = shownWindow();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  showHandlingPage(w);
  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000002"));  // a call with another below it
  QTest::mouseClick(w->Memo2->viewport(), Qt::LeftButton);
  QTest::keyClicks(w->Memo2, "called back");
  QTest::keyClick(w->Memo2, Qt::Key_Return);  // 处理, 是, and the message's OK
  EXPECT_EQ(ui_->lastText(), "通话记录处理成功！");
  EXPECT_EQ(w->list()->selectedRow(), -1);
  EXPECT_FALSE(w->SpeedButton3->isEnabled());
  EXPECT_EQ(w->Memo2->toPlainText(), "");
  ui_->shown.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(ui_->shown.size(), 2);
  EXPECT_EQ(ui_->shown[0].text, "是否处理当前通话记录");
  EXPECT_EQ(ui_->shown[1].text, "通话记录处理失败");
  EXPECT_EQ(rows("select LD_LaiDianHaoMa,LD_ChuLiShuoMing from DXPT_KehuLaiDianXiangXi_SJB where LD_ChuLiFangShi='完成处理'"),
            QStringList{"13800000002|called back"});
  EXPECT_EQ(scalar("select count(JL_ID) from CZY_CaoZuoYuanGongCaoZuoJiLu_SJB where JL_CaoZuoQingKuang='处理通话记录'"), "1");
  delete w;
}

// A recording the backend cannot play is told at each press of 播放, once however often the
// backend reports it, and leaves 暂停 and 停止 off: the second press loads the file again.
TEST_P(CallRecordsTest, AFailedPlayIsToldAtEachPress) {
  jx::media::selectBackend();
  if (!jx::media::missingPlayerElements().isEmpty()) GTEST_SKIP() << "no playback elements here";
  touch(folder_ + "/bad.wav", QByteArray("RIFF") + QByteArray(4000, '\x7f'));
  call("拨入", "13800000005", "普通事务", "2026-12-13", folder_ + "/bad.wav");
  auto* w = shownWindow();
  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000005"));
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    ui_->shown.clear();
    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);
    ASSERT_TRUE(jx::test::waitUntil([&] { return !ui_->shown.isEmpty(); }, 10000)) << "nothing told";
    QTest::qWait(300);  // the backend's further reports of the same failure
    EXPECT_EQ(ui_->shown.size(), 1);
    EXPECT_EQ(ui_->lastText(), "录音播放失败");
    EXPECT_FALSE(w->SpeedButton5->isEnabled());
    EXPECT_FALSE(w->SpeedButton6->isEnabled());
  }
  delete w;
}

TEST_P(CallRecordsTest, RecordingPopupItemPlaysWithAPlayerMadeOnlyThen) {
  jx::media::selectBackend();
  auto* w = shownWindow();
  EXPECT_EQ(w->player(), nullptr);  // opening the window makes no player
  jx::test::clickRow(w->list()->view(), rowOf(w, "13800000003"));
  EXPECT_FALSE(w->N7->isEnabled());  // no recording: nothing to play

  clickPopupItem(w, "13800000001", "录音放音");
  ASSERT_NE(w->player(), nullptr);
  EXPECT_EQ(w->player()->source(), QUrl::fromLocalFile(QFileInfo(folder_ + "/a.wav").canonicalFilePath()));
  ASSERT_TRUE(jx::test::waitUntil([&] { return w->player()->duration() == 2000; }, 10000)) << w->player()->duration();
  EXPECT_EQ(w->TrackBar1->maximum(), 2);
  EXPECT_TRUE(w->SpeedButton5->isEnabled());
  QTest::mouseClick(w->SpeedButton6, Qt::LeftButton);  // 停止
  EXPECT_FALSE(w->SpeedButton5->isEnabled());
  EXPECT_FALSE(w->SpeedButton6->isEnabled());
  EXPECT_TRUE(ui_->shown.empty());  // nothing went wrong on the way
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Backends, CallRecordsTest, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace

// The call-records window against the in-process server: four calls of which one has a
// recording inside the recordings folder (a short real WAV file) and one a path outside it;
// and the popup item as an operator reaches it, by a right click on the row.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "kit/lists/list_actions.h"
#include "kit/lists/query_panel.h"
#include "members/calls/TJTongHuaJiLuGuanLi.h"
#include "tests/kit/kit_fixture.h"
#include "tests/support/list_rows.h"

namespace jx::members::testing {

inline void touch(const QString& path, const QByteArray& bytes = "RIFF") {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Two seconds of a 440 Hz tone: 8 kHz, mono, 16-bit PCM in a RIFF WAVE file.
inline QByteArray toneWav() {
  const int rate = 8000, samples = rate * 2;
  QByteArray pcm;
  for (int i = 0; i < samples; ++i) {
    const qint16 v = qint16(8000 * ((i * 440 * 2 / rate) % 2 ? 1 : -1));
    pcm.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
  }
  auto le = [](quint32 v, int bytes) {  // little-endian
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xff));
    return b;
  };
  auto u32 = [&](quint32 v) { return le(v, 4); };
  auto u16 = [&](quint16 v) { return le(v, 2); };
  return QByteArray("RIFF") + u32(36 + pcm.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
         u16(2) + u16(16) + "data" + u32(pcm.size()) + pcm;
}

class CallRecordsTest : public jx::kit::testing::KitServerTest {
 protected:
  void SetUp() override {
    KitServerTest::SetUp();
    if (IsSkipped()) return;
    folder_ = dir_.filePath("LuYin");
    QDir().mkpath(folder_);
    touch(folder_ + "/a.wav", toneWav());
    touch(dir_.filePath("outside.wav"));
    ctx_.folder = dir_.path();
    // type, number, importance, day, recording
    call("拨出", "13800000001", "普通事务", "2026-12-13", folder_ + "/a.wav");
    call("拨入", "13800000002", "私人事务", "2026-12-12", dir_.filePath("outside.wav"));
    call("未接", "13800000003", "紧急事务", "2026-12-12", "");
    call("拨入", "13800000004", "私人事务", "2026-12-12", "", "GS000009");
  }
  void call(const QString& type, const QString& number, const QString& level, const QString& day, const QString& rec,
            const QString& company = "GS000002") {
    exec("insert into DXPT_KehuLaiDianXiangXi_SJB(LD_GongSiID,LD_DianHuaLeiXing,LD_LaiDianHaoMa,LD_ShiJian,"
         "LD_ZhongYaoDengJi,LD_YeWuShiXiang,LD_ZhaiYao,LD_LuYinDiZhi,LD_RiQi) values(:g,:t,:n,:s,:l,'咨询','摘要',:r,:d)",
         {{"g", company}, {"t", type}, {"n", number}, {"s", day + " 10:00:00"}, {"l", level}, {"r", rec}, {"d", day}});
  }
  int rowOf(TJTongHuaJiLuGuanLi* w, const QString& number) {
    for (int r = 0; r < w->list()->rowCount(); ++r)
      if (w->list()->cell(r, "LD_LaiDianHaoMa") == number) return r;
    return -1;
  }
  // The query panel's page `index` brought up by a click on its tab.
  static void showQueryPage(TJTongHuaJiLuGuanLi* w, int index) {
    QTabBar* tabs = w->query()->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
  }
  // The page holding the handling note brought up by a click on its tab.
  static void showHandlingPage(TJTongHuaJiLuGuanLi* w) {
    for (auto* pages : w->findChildren<QTabWidget*>()) {
      const int index = pages->indexOf(w->Memo2->parentWidget());
      if (index >= 0) QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(index).center());
    }
    ASSERT_TRUE(w->Memo2->isVisible());
  }
  void chooseKind(TJTongHuaJiLuGuanLi* w, const QString& caption) {
    showQueryPage(w, 1);
    jx::kit::IdTreeView* kinds = w->query()->tree(0);
    QTreeWidgetItem* kind = kinds->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(kind) << caption.toStdString();
    jx::test::clickNode(kinds, kind);
  }
  // Right-clicks the call's row (the click selects it, the context-menu event that a right
  // click brings opens the popup) and clicks `item` in the popup.
  void clickPopupItem(TJTongHuaJiLuGuanLi* w, const QString& number, const QString& item) {
    jx::kit::ListView* view = w->list()->view();
    const QPoint at = jx::test::rowPoint(view, rowOf(w, number));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    QMenu* popup = w->actions()->popup();
    ASSERT_TRUE(popup);
    for (int i = 0; i < 1000 && !popup->isVisible(); ++i) QTest::qWait(10);
    ASSERT_TRUE(popup->isVisible());
    QAction* chosen = nullptr;
    for (QAction* a : popup->actions())
      if (a->text() == item) chosen = a;
    ASSERT_TRUE(chosen) << item.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << item.toStdString();
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(chosen).center());
  }
  TJTongHuaJiLuGuanLi* shownWindow() {
    auto* w = new TJTongHuaJiLuGuanLi(ctx_);
    w->resize(1200, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    ctx_.clock.advance(300);
    return w;
  }
  QTemporaryDir dir_;
  QString folder_;
};

}  // namespace jx::members::testing

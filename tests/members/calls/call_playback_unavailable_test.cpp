// Call records on a machine where GStreamer has no plug-ins at all (this process is shown an
// empty plug-in folder before anything touches sound): the window opens and works, and
// 录音放音 tells the operator in Chinese that this machine cannot play, without making a player
// (the backend's player takes the program down there).
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "platform/media/playback.h"
#include "tests/members/calls/call_records_fixture.h"
#include "tests/support/type_text.h"

namespace {

class NoSoundPlugins : public jx::members::testing::CallRecordsTest {
 public:
  static void SetUpTestSuite() {
    static QTemporaryDir empty;
    qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", empty.path().toUtf8());
    qputenv("GST_PLUGIN_PATH_1_0", empty.path().toUtf8());
    qputenv("GST_REGISTRY_1_0", QDir(empty.path()).filePath("registry.bin").toUtf8());
    jx::media::selectBackend();
  }
};

TEST_P(NoSoundPlugins, PlayingSaysSoAndTheWindowGoesOn) {
  ASSERT_TRUE(jx::media::missingPlayerElements().contains("uridecodebin"));
  auto* w = shownWindow();
  clickPopupItem(w, "13800000001", "录音放音");
  EXPECT_EQ(ui_->lastText(), "本机没有安装放音组件，不能播放录音");
  EXPECT_EQ(w->player(), nullptr);
  QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);  // 暂停 and 停止: nothing to do, nothing breaks
  QTest::mouseClick(w->SpeedButton6, Qt::LeftButton);

  showHandlingPage(w);
  jx::test::retype(w->Memo2, "已回电");  // the rest of the window works as before
  QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);
  EXPECT_EQ(ui_->lastText(), "通话记录处理成功！");
  delete w;
}

INSTANTIATE_TEST_SUITE_P(Backends, NoSoundPlugins, ::testing::ValuesIn(jx::test::backendKinds()));

}  // namespace

// The preview and the designer, driven with the mouse and keyboard as an operator would.
#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/report/default_templates.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_preview.h"
#include "platform/ui/window_setup.h"
#include "report_test_util.h"

namespace jx::report {
namespace {

// The preview's page count matches layoutReport's. showPage clamps its argument, so page 0 shows
// page 1 and a number past the end shows the last page.
TEST(Preview, ShowsEveryPageAndNavigates) {
  const ReportTemplate t = makeDefaultTemplate(QStringLiteral("操作记录详细"));
  const ReportData data = testing::sampleData(100);
  ReportPreviewDialog preview(t, data);
  const int pages = int(layoutReport(t, data).pages.size());
  ASSERT_GE(pages, 3);
  EXPECT_EQ(preview.pageCount(), pages);
  preview.showPage(pages + 5);
  EXPECT_EQ(preview.currentPage(), pages);
  preview.showPage(0);
  EXPECT_EQ(preview.currentPage(), 1);
}

// An empty template gives no pages, and exporting it writes none.
TEST(Preview, EmptyTemplateShowsNoPages) {
  ReportPreviewDialog preview(ReportTemplate{}, testing::sampleData(3));
  EXPECT_EQ(preview.pageCount(), 0);
  QTemporaryDir dir;
  EXPECT_EQ(preview.exportTo(dir.filePath(QStringLiteral("x.pdf"))), 0);
}

class DesignerTest : public ::testing::Test {
 protected:
  // Saves the default receipt template to a temporary file and opens the designer on the loaded
  // copy with that path, so save() writes back to path_. Zoom 2 gives more pixels per millimetre
  // to drag with.
  void SetUp() override {
    path_ = dir_.filePath(QStringLiteral("现金收支单.json"));
    ASSERT_TRUE(saveTemplate(makeDefaultTemplate(QStringLiteral("现金收支单")), path_));
    designer_ = std::make_unique<ReportDesigner>(loadTemplate(path_), path_);
    designer_->show();
    canvas_ = designer_->canvas();
    canvas_->setZoom(2);
  }
  // Reads the designer's current template, so the test sees edits as they are made.
  const ReportObject& object(int band, int index) const {
    return designer_->reportTemplate().bands[size_t(band)].objects[size_t(index)];
  }
  // The move to the midpoint gives the canvas motion between the press and the release.
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(canvas_, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(canvas_, (from + to) / 2);
    QTest::mouseMove(canvas_, to);
    QTest::mouseRelease(canvas_, Qt::LeftButton, Qt::NoModifier, to);
  }

  QTemporaryDir dir_;
  QString path_;
  std::unique_ptr<ReportDesigner> designer_;
  DesignerCanvas* canvas_ = nullptr;
};

TEST_F(DesignerTest, DragMovesAndHandlesResizeInHalfMillimetres) {
  const QRectF before = object(0, 0).geometry;  // the company name in the title band
  const double s = canvas_->pxPerMm();
  const QPoint start = canvas_->objectRect(0, 0).center().toPoint() + QPoint(20, 0);
  // Drags a point inside the object, 20 px right of its centre, down by 2 mm worth of pixels. The
  // y position grows by 2 and the size is unchanged. 2 and 10 are whole half-millimetres, so
  // snapping leaves them exact.
  drag(start, start + QPoint(0, qRound(2 * s)));
  EXPECT_EQ(canvas_->selectedBand(), 0);
  EXPECT_EQ(canvas_->selectedObject(), 0);
  EXPECT_NEAR(object(0, 0).geometry.y(), before.y() + 2, 0.01);
  EXPECT_EQ(object(0, 0).geometry.size(), before.size());

  const QRectF moved = object(0, 0).geometry;
  // The middle of the right edge is the resize handle. Dragging it 10 mm left shrinks the width by
  // 10 and keeps the top-left corner.
  const QPoint rightHandle = QPointF(canvas_->objectRect(0, 0).right(), canvas_->objectRect(0, 0).center().y()).toPoint();
  drag(rightHandle, rightHandle - QPoint(qRound(10 * s), 0));
  EXPECT_NEAR(object(0, 0).geometry.width(), moved.width() - 10, 0.01);
  EXPECT_EQ(object(0, 0).geometry.topLeft(), moved.topLeft());
  EXPECT_TRUE(designer_->modified());
}

TEST_F(DesignerTest, AddEditDeleteAndSave) {
  const size_t before = designer_->reportTemplate().bands[0].objects.size();
  // Object index -1 selects band 0 with no object in it, so addObject puts the new text into that
  // band and selects it at the old count.
  canvas_->select(0, -1);
  designer_->addObject(ObjectKind::Text);
  ASSERT_EQ(designer_->reportTemplate().bands[0].objects.size(), before + 1);
  EXPECT_EQ(canvas_->selectedObject(), int(before));
  // The property panel edits the selected object.
  auto* text = designer_->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  text->setPlainText(QStringLiteral("收银员签字：[NeiRong.\"操作员\"]"));
  EXPECT_EQ(object(0, int(before)).text, QStringLiteral("收银员签字：[NeiRong.\"操作员\"]"));

  canvas_->select(0, 1);  // the sub-title
  // Delete removes the selected object, bringing the count back to where it started.
  QTest::keyClick(canvas_, Qt::Key_Delete);
  EXPECT_EQ(designer_->reportTemplate().bands[0].objects.size(), before);

  ASSERT_TRUE(designer_->save());
  EXPECT_TRUE(designer_->saved());
  // Reloading the saved file must give the designer's template exactly.
  const ReportTemplate reloaded = loadTemplate(path_);
  EXPECT_EQ(templateToJson(reloaded), templateToJson(designer_->reportTemplate()));
  EXPECT_EQ(reloaded.bands[0].objects.back().text, QStringLiteral("收银员签字：[NeiRong.\"操作员\"]"));
}

// The designer opens whole on the counter's 1,366 × 768 screen under the shipped style: on the
// screen with its title bar, above the task bar, its property panel to the page margins' foot.
TEST(Designer, OpensWholeOnTheCountersScreen) {
  // Applies the shipped style sheet. It is cleared again after the block, so later tests draw
  // unstyled.
  QFile qss(QStringLiteral(JX_STYLE_FILE));
  ASSERT_TRUE(qss.open(QIODevice::ReadOnly));
  qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
  {
    ReportDesigner designer(makeDefaultTemplate(QStringLiteral("客户会员详细表")), QString());
    designer.show();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    // The usable area is the screen less the task bar. The window, extended upwards by its title
    // bar, must fit inside it.
    const QRect usable = screen.adjusted(0, 0, 0, -jx::ui::kTaskBarHeight);
    EXPECT_TRUE(usable.contains(designer.geometry().adjusted(0, -jx::ui::kTitleBarHeight, 0, 0)))
        << designer.x() << "," << designer.y() << " " << designer.width() << "x" << designer.height();
    // The layout's minimum size must fit the window, or the property panel would be cut.
    const QSize least = designer.layout()->totalMinimumSize();
    EXPECT_LE(least.height(), designer.height()) << "the panel's foot is cut";
    EXPECT_LE(least.width(), designer.width());
  }
  qApp->setStyleSheet(QString());
}

TEST(Designer, MissingTemplateStartsWithEveryBand) {
  ReportDesigner designer(ReportTemplate{}, QString());
  // Without a template the designer starts with five bands, and the title is "设计" when there is no
  // path.
  EXPECT_EQ(designer.reportTemplate().bands.size(), 5u);
  EXPECT_EQ(designer.windowTitle(), QStringLiteral("设计"));
}

}  // namespace
}  // namespace jx::report

// The program's file dialog as an operator sees it: Chinese texts, a picture for every entry
// and dates as the program writes them, on a desktop without translations or icon theme.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/ui/file_dialog.h"

namespace {

// Creates the single QApplication on the first call and returns it on later calls; argc and argv
// are static because QApplication keeps references to them for as long as it lives.
QApplication& app() {
  static int argc = 1;
  static char name[] = "jx_ui_test";
  static char* argv[] = {name, nullptr};
  static QApplication instance(argc, argv);
  return instance;
}

// Builds a folder holding one subfolder and one 3000-byte JPG dated 2024-03-01 09:05, then checks
// the dialog's labels, the column captions, and the icon, type, size and date text of both
// entries.
TEST(FileDialog, ChineseTextsPicturesAndDatesForEveryEntry) {
  app();
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("相片")));
  QFile photo(dir.filePath(QStringLiteral("a.jpg")));
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  // 3000 bytes is about 2.93 KiB, which the size column is expected to show as 3 KB.
  photo.write(QByteArray(3000, 'x'));
  photo.close();
  const QDateTime stamp(QDate(2024, 3, 1), QTime(9, 5));
  // The file is opened again because setFileTime needs an open file, and the time is set after the
  // write so that the write cannot change it.
  ASSERT_TRUE(photo.open(QIODevice::ReadWrite));
  ASSERT_TRUE(photo.setFileTime(stamp, QFileDevice::FileModificationTime));
  photo.close();

  auto dialog = jx::ui::makeFileDialog(nullptr, QStringLiteral("导入图片"), QStringLiteral("图片 (*.jpg *.bmp)"),
                                       jx::ui::FileDialogMode::Open);
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
  EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("文件名："));
  EXPECT_EQ(dialog->labelText(QFileDialog::FileType), QStringLiteral("文件类型："));
  EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("打开"));
  EXPECT_EQ(dialog->labelText(QFileDialog::Reject), QStringLiteral("取消"));

  dialog->setDirectory(dir.path());
  dialog->show();
  QAbstractItemModel* model = dialog->proxyModel();
  ASSERT_NE(model, nullptr);
  // The proxy's source must be a QFileSystemModel so that the temporary folder can be looked up by
  // path and mapped into the proxy's rows.
  auto* files = qobject_cast<QFileSystemModel*>(dialog->proxyModel()->sourceModel());
  ASSERT_NE(files, nullptr);
  const QModelIndex folder = dialog->proxyModel()->mapFromSource(files->index(dir.path()));
  QElapsedTimer waited;
  waited.start();
  while (model->rowCount(folder) < 2 && waited.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(model->rowCount(folder), 2);

  const QStringList captions = {"名称", "大小", "类型", "修改日期"};
  for (int c = 0; c < captions.size(); ++c)
    EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), captions[c]);
  for (int r = 0; r < 2; ++r) {
    const QModelIndex name = model->index(r, 0, folder);
    const QString text = name.data().toString();
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(name.data(Qt::DecorationRole).value<QIcon>().isNull()) << "a picture for every entry";
    const QString type = model->index(r, 2, folder).data().toString();
    if (text == QStringLiteral("相片")) {
      EXPECT_EQ(type, QStringLiteral("文件夹"));
      // A folder's size cell must be empty.
      EXPECT_EQ(model->index(r, 1, folder).data().toString(), QString());
    } else {
      EXPECT_EQ(type, QStringLiteral("JPG 文件"));
      EXPECT_EQ(model->index(r, 1, folder).data().toString(), QStringLiteral("3 KB"));
      EXPECT_EQ(model->index(r, 3, folder).data().toString(), QStringLiteral("2024-03-01 09:05"));
    }
  }
  // Closes the open dialog before the save dialog is built.
  dialog->reject();

  // A save proposes its name and says 保存.
  auto save = jx::ui::makeFileDialog(nullptr, QStringLiteral("导出"), QStringLiteral("PDF (*.pdf)"),
                                     jx::ui::FileDialogMode::Save, QStringLiteral("清单.pdf"));
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(save->labelText(QFileDialog::Accept), QStringLiteral("保存"));
}

}  // namespace

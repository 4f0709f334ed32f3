// Qt's file dialog takes its texts from Qt's translations, its icons from the desktop's icon
// theme and its dates from the system locale; on a bare desktop that gave English texts, blank
// icons and English dates. Each of the three is set here instead.
#include "platform/ui/file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStandardPaths>
#include <QUrl>
#include <QStyle>

namespace jx::ui {
namespace {

// Icons come from the application style's standard pixmaps, not the desktop's icon theme, and type
// texts are in Chinese.
class IconProvider final : public QAbstractFileIconProvider {
 public:
  QIcon icon(IconType type) const override {
    QStyle* style = QApplication::style();
    switch (type) {
      case Computer: return style->standardIcon(QStyle::SP_ComputerIcon);
      case Desktop: return style->standardIcon(QStyle::SP_DesktopIcon);
      case Trashcan: return style->standardIcon(QStyle::SP_TrashIcon);
      case Network: return style->standardIcon(QStyle::SP_DriveNetIcon);
      case Drive: return style->standardIcon(QStyle::SP_DriveHDIcon);
      case Folder: return style->standardIcon(QStyle::SP_DirIcon);
      case File: return style->standardIcon(QStyle::SP_FileIcon);
    }
    // Reached only for an IconType outside the switch; falls back to the plain file icon.
    return style->standardIcon(QStyle::SP_FileIcon);
  }
  QIcon icon(const QFileInfo& info) const override {
    // Root is tested first because a root is also a directory; a link to a directory gets the
    // folder icon, since isDir follows links.
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    if (info.isSymLink()) return QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon);
    return icon(File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("驱动器");
    if (info.isDir()) return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    // For example, "a.pdf" gives "PDF 文件", and a name without a suffix gives "文件".
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
  }
};

// A single static instance for the program's lifetime, so it outlives every dialog that points to
// it; no dialog owns it.
const IconProvider& iconProvider() {
  static const IconProvider provider;
  return provider;
}

// The list's columns: Chinese captions, sizes in KB/MB, modification times as the system
// writes dates everywhere else.
class ColumnTexts final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const QString captions[] = {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                                       QStringLiteral("修改日期")};
    // Sections 0–3 are the file system model's name, size, type and date columns; any other
    // section or role keeps the source's header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return captions[section];
    return QIdentityProxyModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Only display texts are replaced, and only when the source is a QFileSystemModel; other roles
    // pass through unchanged.
    if (role != Qt::DisplayRole || !files || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case 1: {
        if (files->isDir(source)) return QString();
        const qint64 bytes = files->size(source);
        // Under 1024 bytes the size shows in bytes. KB rounds up, e.g. 1500 bytes → (1500 + 1023)
        // / 1024 = 2 KB. MB shows one decimal, e.g. 3,500,000 bytes → 3.3 MB.
        if (bytes < 1024) return QStringLiteral("%1 字节").arg(bytes);
        if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
      }
      // A fixed pattern, so dates read the same whatever the system locale.
      case 3: return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
      default: return QIdentityProxyModel::data(index, role);
    }
  }
};

}  // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const QString& caption, const QString& filter,
                                            FileDialogMode mode, const QString& suggestedName) {
  auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
  // The icon provider, proxy model and label texts below are used by Qt's own widget dialog, so
  // native dialogs are turned off.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The provider is stored const; the dialog is given a pointer to the shared instance, not
  // ownership.
  dialog->setIconProvider(const_cast<IconProvider*>(&iconProvider()));
  // Parented to the dialog, so the proxy is deleted together with it.
  dialog->setProxyModel(new ColumnTexts(dialog.get()));
  const bool save = mode == FileDialogMode::Save;
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
  dialog->setLabelText(QFileDialog::Accept, save ? QStringLiteral("保存") : QStringLiteral("打开"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  // The side bar's "Computer" entry has an English name of Qt's own; the folders named
  // here are enough to start from.
  QList<QUrl> places;
  // Locations that are empty, missing or not folders are skipped, and so are duplicates, e.g. a
  // desktop location equal to home; the root folder is always added last.
  for (const auto location : {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation, QStandardPaths::PicturesLocation,
                              QStandardPaths::DocumentsLocation}) {
    const QString path = QStandardPaths::writableLocation(location);
    if (!path.isEmpty() && QFileInfo(path).isDir() && !places.contains(QUrl::fromLocalFile(path)))
      places << QUrl::fromLocalFile(path);
  }
  places << QUrl::fromLocalFile(QDir::rootPath());
  dialog->setSidebarUrls(places);
  // In save mode this fills in the proposed file name.
  if (!suggestedName.isEmpty()) dialog->selectFile(suggestedName);
  dialog->resize(780, 480);  // the four columns whole, on a 1366 × 768 screen too
  return dialog;
}

QString chooseFile(QWidget* parent, const QString& caption, const QString& filter, FileDialogMode mode,
                   const QString& suggestedName) {
  auto dialog = makeFileDialog(parent, caption, filter, mode, suggestedName);
  // Cancelling or closing the dialog gives empty text. Neither file mode allows more than one
  // selected file, so the first entry is the choice.
  if (dialog->exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog->selectedFiles();
  return files.isEmpty() ? QString() : files.front();
}

}  // namespace jx::ui

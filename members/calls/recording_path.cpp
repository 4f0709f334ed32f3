#include "members/calls/recording_path.h"

#include <QDir>
#include <QFileInfo>

namespace jx::members {

QString recordingInside(const QString& stored, const QString& folder) {
  const QString path = stored.trimmed();
  if (path.isEmpty() || folder.isEmpty()) return {};
  const QString root = QFileInfo(folder).canonicalFilePath();  // empty when the folder is missing
  if (root.isEmpty()) return {};
  const QFileInfo file(QDir(root).filePath(path));  // a relative path is taken inside the folder
  const QString real = file.canonicalFilePath();
  if (real.isEmpty() || !QFileInfo(real).isFile()) return {};
  return real.startsWith(root + QLatin1Char('/')) ? real : QString();
}

}  // namespace jx::members

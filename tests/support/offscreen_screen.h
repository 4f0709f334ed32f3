// The offscreen platform with one screen of a given size, as a test program's main sets it up
// before its application starts: windows are tried on the screen they must fit (a shop
// counter's 1,366 × 768). A display asked for (QT_QPA_PLATFORM other than offscreen) is kept.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace jx::test {

// `dir` holds the platform's screen file and must outlive the application.
inline void useOffscreenScreen(const QTemporaryDir& dir, QSize size = {1366, 768}) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if ((!platform.isEmpty() && platform != "offscreen") || !dir.isValid()) return;
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile f(config);
  if (f.open(QIODevice::WriteOnly))
    f.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
  f.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

}  // namespace jx::test

// Writes every default template as <name>.json into the folder given as the only argument.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "platform/report/default_templates.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Exit codes: 2 for a wrong argument count, 1 for a folder or save failure, 0 once every
  // template is written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  // mkpath(".") creates the folder and its parents, and succeeds when the folder already exists.
  if (!dir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create folder %s\n", argv[1]);
    return 1;
  }
  for (const QString& name : jx::report::defaultTemplateNames()) {
    QString error;
    // Stops at the first failed save; files written before it stay.
    if (!jx::report::saveTemplate(jx::report::makeDefaultTemplate(name), dir.filePath(name + QStringLiteral(".json")),
                                  &error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
  }
  return 0;
}

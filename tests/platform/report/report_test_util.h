// Helpers shared by the report tests: outside readers (zbarimg, pdftotext) and sample data.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/report/report_data.h"

namespace jx::report::testing {

// Runs a program and answers its standard output as UTF-8; an empty string when it fails.
inline QString runTool(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Text of a PDF (or of page `page` alone), in reading order, as a reader copies it.
inline QString pdfText(const QString& path, int page = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  args << path << QStringLiteral("-");
  return runTool(QStringLiteral("pdftotext"), args);
}

inline int pdfPages(const QString& path) {
  const QString info = runTool(QStringLiteral("pdfinfo"), {path});
  for (const QString& line : info.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

inline ReportData sampleData(int rows) {
  ReportData data;
  data.NeiRong[QStringLiteral("总标题名称")] = QStringLiteral("玑星商行");
  data.NeiRong[QStringLiteral("子标题名称")] = QStringLiteral("操作记录详细表");
  data.NeiRong[QStringLiteral("编号")] = QStringLiteral("20240301101500");
  data.NeiRong[QStringLiteral("操作员")] = QStringLiteral("admin");
  data.NeiRong[QStringLiteral("时间")] = QStringLiteral("2024-03-01 10:15:00");
  data.NeiRong[QStringLiteral("名称")] = QStringLiteral("玑星商行有限公司");
  for (int i = 1; i <= rows; ++i) {
    std::map<QString, QString> line;
    line[QStringLiteral("内容1")] = QStringLiteral("YG%1").arg(i, 3, 10, QLatin1Char('0'));
    line[QStringLiteral("内容2")] = QStringLiteral("员工%1").arg(i);
    line[QStringLiteral("内容3")] = QStringLiteral("会员管理");
    line[QStringLiteral("内容4")] = QStringLiteral("添加会员");
    line[QStringLiteral("内容5")] = QStringLiteral("成功");
    line[QStringLiteral("内容6")] = QStringLiteral("2024-03-01 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
    data.XiangXi.push_back(line);
  }
  return data;
}

}  // namespace jx::report::testing

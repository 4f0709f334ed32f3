// The values a report prints: the header row ("NeiRong") and the line rows ("XiangXi") of the
// print staging tables, keyed by their column names (编号, 内容1 …), and the QR picture.
// The client's staging-table layer fills it; the engine never reads a database.
#pragma once

#include <QImage>
#include <QString>
#include <map>
#include <vector>

namespace jx::report {

struct ReportData {
  std::map<QString, QString> NeiRong;               // 模块名称, 总标题名称, 编号, 内容1 … 内容13
  std::vector<std::map<QString, QString>> XiangXi;  // one map per line: 内容1 … 内容17
  QImage picture1;                                  // shown by the object named "Picture1"
};

}  // namespace jx::report

// The spreadsheet export; see export_xlsx.h.
#include "kit/export_xlsx.h"

#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/paged_list.h"

namespace jx::kit {

// "report" becomes "report.xlsx"; any name with a suffix, such as "report.xls" or "my.data", is
// kept as chosen.
QString exportFileName(const QString& chosen) {
  return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".xlsx") : chosen;
}

// Answers an empty string on success, otherwise a message to show. An unticked (absent) row still
// takes its row number, so its sheet row stays blank; with titleRow, data row r is written at
// sheet row r + 1.
QString writeWorkbook(const QString& path, const QStringList& header,
                      const std::vector<std::optional<QStringList>>& rows, bool titleRow) {
  const QByteArray file = path.toUtf8();
  lxw_workbook* book = workbook_new(file.constData());
  if (!book) return QStringLiteral("无法创建工作簿");
  lxw_worksheet* sheet = workbook_add_worksheet(book, "数据库数据");
  // A missing sheet is treated as an allocation failure, so both write loops are skipped, yet the
  // book is still closed.
  lxw_error err = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (int c = 0; titleRow && err == LXW_NO_ERROR && c < header.size(); ++c)
    err = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), header[c].toUtf8().constData(), nullptr);
  for (size_t r = 0; err == LXW_NO_ERROR && r < rows.size(); ++r) {
    if (!rows[r]) continue;
    const QStringList& values = *rows[r];
    for (int c = 0; err == LXW_NO_ERROR && c < values.size(); ++c) {
      // Empty values are skipped, so those cells stay blank instead of holding empty strings.
      if (values[c].isEmpty()) continue;
      err = worksheet_write_string(sheet, static_cast<lxw_row_t>(titleRow ? r + 1 : r), static_cast<lxw_col_t>(c),
                                   values[c].toUtf8().constData(), nullptr);
    }
  }
  // Closing runs even after a write error so the workbook is freed. The write error, being the
  // earlier one, is reported in preference to a close error.
  const lxw_error closed = workbook_close(book);  // writes the file; frees the workbook
  if (err != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(err));
  if (closed != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(closed));
  return {};
}

// One entry per list row in list order, with nullopt for a row that is not ticked; writeWorkbook
// relies on this to keep row positions.
std::vector<std::optional<QStringList>> tickedRows(const PagedList& list) {
  std::vector<std::optional<QStringList>> rows;
  const int n = list.rowCount();
  rows.reserve(n);
  for (int i = 0; i < n; ++i) rows.push_back(list.ticked(i) ? std::optional(list.exportValues(i)) : std::nullopt);
  return rows;
}

void DaoChuShuJu(PagedList& list, QWidget* parent) {
  // Without a parent, the messages and the file dialog hang over the list itself.
  if (!parent) parent = &list;
  const PagedListSetup& setup = list.setup();
  // Returns without any message when the export function is not granted.
  if (!list.host().functionGranted(setup.windowName, setup.exportPermission)) return;
  const QString chosen = jx::ui::services().saveFileName(parent, QStringLiteral("导出"),
                                                         QStringLiteral("Excel 文件 (*.xlsx *.xls *.XLS)"));
  if (chosen.isEmpty()) return;
  const QString path = exportFileName(chosen);
  const QString failure = writeWorkbook(path, list.exportHeader(), tickedRows(list), setup.exportTitleRow);
  if (!failure.isEmpty()) {
    // The path and the library's message are separated by "\r".
    jx::ui::warning(parent, QStringLiteral("提示"),
                    QStringLiteral("数据导出失败，文件无法写入：") + path + QStringLiteral("\r") + failure);
    return;
  }
  // A configured done text is shown as information and the file is not offered for opening;
  // otherwise the question decides whether the file opens through its local URL.
  if (!setup.exportDoneText.isEmpty()) {
    jx::ui::information(parent, jx::kit::kHello, setup.exportDoneText);
    return;
  }
  if (jx::ui::question(parent, jx::kit::kHello, setup.exportQuestion))
    jx::ui::services().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace jx::kit

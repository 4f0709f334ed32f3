// The spreadsheet export; see export_xlsx.h.
#include "kit/lists/export_xlsx.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include <xlsxwriter.h>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/lists/paged_list.h"

namespace jx::kit {

// Only an empty suffix counts as missing: "report" becomes "report.xlsx", while "report.xls" or
// "a.b" keep the name as chosen.
QString exportFileName(const QString& chosen) {
  return QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".xlsx") : chosen;
}

namespace {

// A number as a list shows it: its value and how many decimals it shows. None for a text that
// is not a plain decimal ("超出范围", "007", "1e3") or whose digits a spreadsheet's number (a
// double, 15 significant digits) would not keep.
struct ShownNumber {
  double value;
  int decimals;
};
std::optional<ShownNumber> shownNumber(const QString& text) {
  // The integer part may not have leading zeros, and the decimals are captured as group 3. A plus
  // sign, an exponent or a thousands separator fails the match.
  static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
  const QString t = text.trimmed();
  const QRegularExpressionMatch m = plain.match(t);
  // Counts the digits on both sides of the point: "123.45" has 3 + 2 = 5 and is kept. Sixteen
  // digits in all are more than a double keeps, so the text stays text. The minus sign is not
  // counted.
  if (!m.hasMatch() || m.captured(1).size() + m.captured(3).size() > 15) return std::nullopt;
  // "12.50" gives the value 12.5 with 2 decimals, so the cell keeps showing 12.50 through the
  // "0.00" format.
  return ShownNumber{t.toDouble(), static_cast<int>(m.captured(3).size())};
}

}  // namespace

QString writeWorkbook(const QString& path, const QStringList& header,
                      const std::vector<std::optional<QStringList>>& rows, bool titleRow,
                      const std::vector<bool>& numbers) {
  const QByteArray file = path.toUtf8();
  lxw_workbook* book = workbook_new(file.constData());
  if (!book) return QStringLiteral("无法创建工作簿");
  lxw_worksheet* sheet = workbook_add_worksheet(book, "数据库数据");
  // A missing sheet becomes an error, so every write loop below is skipped but the workbook is
  // still closed.
  lxw_error err = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  QMap<int, lxw_format*> decimalsFormat;  // "0", "0.00", ...: owned by the workbook
  // One format per decimal count, created on first use and then reused: every 2-decimal amount
  // shares the "0.00" format.
  const auto numberFormat = [&](int decimals) {
    lxw_format*& f = decimalsFormat[decimals];
    if (!f) {
      f = workbook_add_format(book);
      // For example, 3 decimals give "0.000" and 0 give "0".
      const QByteArray pattern = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
      format_set_num_format(f, pattern.constData());
    }
    return f;
  };
  // Each write checks `err`, so the first failed write stops all further writing.
  for (int c = 0; titleRow && err == LXW_NO_ERROR && c < header.size(); ++c)
    err = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), header[c].toUtf8().constData(), nullptr);
  for (size_t r = 0; err == LXW_NO_ERROR && r < rows.size(); ++r) {
    // An unticked row writes nothing but still takes its sheet row, so list row 4 lands on sheet
    // row index 5 when there is a title row.
    if (!rows[r]) continue;
    const QStringList& values = *rows[r];
    const auto row = static_cast<lxw_row_t>(titleRow ? r + 1 : r);
    for (int c = 0; err == LXW_NO_ERROR && c < values.size(); ++c) {
      // An empty value leaves the cell blank rather than writing an empty string.
      if (values[c].isEmpty()) continue;
      const auto col = static_cast<lxw_col_t>(c);
      // A column is numeric only where `numbers` has a true entry for it, so a shorter or empty
      // vector leaves the other columns as text. A value that shownNumber refuses is written as a
      // string.
      const auto number = c < static_cast<int>(numbers.size()) && numbers[c] ? shownNumber(values[c]) : std::nullopt;
      err = number ? worksheet_write_number(sheet, row, col, number->value, numberFormat(number->decimals))
                   : worksheet_write_string(sheet, row, col, values[c].toUtf8().constData(), nullptr);
    }
  }
  // The workbook is closed even after a failed write. A write error is reported before any close
  // error.
  const lxw_error closed = workbook_close(book);  // writes the file; frees the workbook
  if (err != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(err));
  if (closed != LXW_NO_ERROR) return QString::fromUtf8(lxw_strerror(closed));
  return {};
}

// Holds one entry per list row, so an entry's index is its list row; unticked rows hold nullopt.
std::vector<std::optional<QStringList>> tickedRows(const PagedList& list) {
  std::vector<std::optional<QStringList>> rows;
  const int n = list.rowCount();
  rows.reserve(n);
  for (int i = 0; i < n; ++i) rows.push_back(list.ticked(i) ? std::optional(list.exportValues(i)) : std::nullopt);
  return rows;
}

void DaoChuShuJu(PagedList& list, QWidget* parent) {
  // Without a given parent, the dialogs and warnings open on the list itself.
  if (!parent) parent = &list;
  const PagedListSetup& setup = list.setup();
  // Without the export permission the command does nothing further.
  if (!list.host().functionGranted(setup.windowName, setup.exportPermission)) return;
  const QString chosen = jx::ui::services().saveFileName(parent, QStringLiteral("导出"),
                                                         QStringLiteral("Excel 文件 (*.xlsx *.xls *.XLS)"));
  // An empty name means the save dialog was cancelled.
  if (chosen.isEmpty()) return;
  const QString path = exportFileName(chosen);
  const QString failure =
      writeWorkbook(path, list.exportHeader(), tickedRows(list), setup.exportTitleRow, list.exportNumbers());
  if (!failure.isEmpty()) {
    jx::ui::warning(parent, QStringLiteral("提示"),
                    QStringLiteral("数据导出失败，文件无法写入：") + path + QStringLiteral("\r") + failure);
    return;
  }
  // With a done text set, the export only informs and never opens the file. Otherwise the file
  // opens only if the question is answered yes.
  if (!setup.exportDoneText.isEmpty()) {
    jx::ui::information(parent, jx::kit::kHello, setup.exportDoneText);
    return;
  }
  if (!jx::ui::question(parent, jx::kit::kHello, setup.exportQuestion)) return;
  // The absolute path makes a local file URL and shows the full location in the warning.
  const QString file = QFileInfo(path).absoluteFilePath();
  if (!jx::ui::services().openUrl(QUrl::fromLocalFile(file)))
    jx::ui::warning(parent, QStringLiteral("提示"),
                    QStringLiteral("没有能打开该文件的程序，数据已导出到：") + QDir::toNativeSeparators(file));
}

}  // namespace jx::kit

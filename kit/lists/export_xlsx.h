// Spreadsheet export of a list's ticked rows (DaoChuShuJu): one sheet "数据库数据", the
// exported columns' captions as the header row, and each ticked row at its list position,
// written with libxlsxwriter.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace jx::kit {

class PagedList;

// The file name the workbook is saved under: ".xlsx" appended when the chosen name has no
// extension.
QString exportFileName(const QString& chosen);

// Writes the workbook: sheet "数据库数据", row 1 the header, list row i (0-based) at sheet row
// i + 2; without the title row no header and row i at sheet row i + 1. Rows without values
// (unticked) stay empty. A cell of a column `numbers` marks (an amount, a quantity) that reads
// as a plain decimal is a number shown with its decimals, so a spreadsheet adds it up; every
// other cell is text as it stands (a code, a phone or document number keeps its leading zeros).
// Answers "" or why the file could not be written.
QString writeWorkbook(const QString& path, const QStringList& header,
                      const std::vector<std::optional<QStringList>>& rows, bool titleRow = true,
                      const std::vector<bool>& numbers = {});

// The ticked rows of `list` as the export writes them: the exported columns' values.
std::vector<std::optional<QStringList>> tickedRows(const PagedList& list);

// The button "导出": function check (window name, the list's export permission), save dialog,
// workbook, the list's question opening the file with the desktop's spreadsheet program (or
// its closing information, which opens nothing); where no program opens it, a warning says so
// and where the file is.
void DaoChuShuJu(PagedList& list, QWidget* parent = nullptr);

}  // namespace jx::kit

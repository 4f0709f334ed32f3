// The print dialog's side of a print request, above the kit: where the templates and the QR
// file live, the dialog SW_DaYin shows for the request fields, and printing a rendered report.
// The kit stages a print (kit/print_staging.h) and reaches this through the context.
#pragma once

#include <QString>

class QWidget;

namespace jx::kit {
class ClientContext;
}
namespace jx::report {
class Report;
}

namespace jx::print {

// Tests: when set, every printer is replaced by this PDF file.
QString& pdfOutput();

QString qrImagePath(const QString& programDir);                       // <program>/Data/JXErWeiMa.bmp
QString templateFile(const QString& programDir, const QString& MoBan);  // <program>/DaYinMoBan/客户模板库/<MoBan>.json

// SW_DaYin: creates the print dialog for the request fields of `ctx`, shows it modally and
// frees it.
void showPrintDialog(jx::kit::ClientContext& ctx, QWidget* parent);

// Prints `report` on the default printer, or after the printer dialog. A report without pages
// prints nothing and is no failure; a printer that fails shows a message. False on failure or
// when the operator gave up the printer choice.
bool printReport(QWidget* parent, const jx::report::Report& report, bool choosePrinter);

}  // namespace jx::print

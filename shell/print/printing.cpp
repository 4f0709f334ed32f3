// SW_DaYin and the print dialog's files; see printing.h.
#include "shell/print/printing.h"

#include <QDir>
#include <QPrinter>

#include "platform/report/report.h"
#include "platform/report/report_template.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/modal.h"
#include "shell/print/TJXiTongDaYin.h"

namespace jx::print {

// A function-local static, built on first call and shared by every later call; while it stays
// empty, real printers are used.
QString& pdfOutput() {
  static QString file;
  return file;
}

QString qrImagePath(const QString& programDir) {
  return QDir(programDir).filePath(QStringLiteral("Data/JXErWeiMa.bmp"));
}

QString templateFile(const QString& programDir, const QString& MoBan) {
  return jx::report::templatePath(programDir, MoBan);
}

// BiaoTi is filled from the context's YinYong field, not from a field of the same name; XieYi is
// left unset here.
void showPrintDialog(jx::kit::ClientContext& ctx, QWidget* parent) {
  const jx::kit::JXFields& jx = ctx.fields();
  auto* dialog = new TJXiTongDaYin(ctx, parent);
  dialog->BiaoTi = jx.YinYong;
  dialog->TiShi = jx.TiShi;
  dialog->GongNeng = jx.GongNeng;
  dialog->MoBan = jx.MoBan;
  dialog->ShuJu1 = jx.ShuJu1;
  dialog->ShuJu2 = jx.ShuJu2;
  dialog->ShuJu3 = jx.ShuJu3;
  jx::kit::execModal(dialog);
}

// The layout is prepared before the printer choice, and the choice comes before the empty-pages
// test, so with choosePrinter a report without pages still asks for a printer and answers false if
// the operator cancels.
bool printReport(QWidget* parent, const jx::report::Report& report, bool choosePrinter) {
  const jx::report::ReportLayout layout = report.prepare();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.reportTemplate().name);
  if (choosePrinter && !jx::ui::services().choosePrinter(parent, printer)) return false;
  if (layout.pages.empty()) return true;  // a missing template prints nothing, silently
  // When pdfOutput() holds a path, the chosen or default printer is redirected into that PDF file.
  if (!pdfOutput().isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfOutput());
  }
  const int pages = report.print(printer);
  // A page count of zero counts as failure even though the layout had pages; the message adds the
  // printer's name only when Qt reports one.
  if (pages == 0 || printer.printerState() == QPrinter::Error) {
    QString text = QStringLiteral("打印失败，请检查打印机是否可用。");
    if (!printer.printerName().isEmpty()) text += QStringLiteral("\n打印机：") + printer.printerName();
    jx::ui::error(parent, QStringLiteral("对不起"), text);
    return false;
  }
  return true;
}

}  // namespace jx::print

// The report façade: template + data, and the ways a print request leaves the program.
#include "platform/report/report.h"

#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/report_designer.h"
#include "platform/report/report_preview.h"

namespace jx::report {

// The file name is kept even when loading fails, so design() can still save to it; success is
// judged by loadTemplate leaving the error text empty, not by the template it returns.
bool Report::loadFromFile(const QString& path) {
  fileName_ = path;
  loadError_.clear();
  template_ = loadTemplate(path, &loadError_);
  return loadError_.isEmpty();
}

bool Report::loadPicture(const QString& objectName, const QString& imageFile) {
  ReportObject* object = template_.findObject(objectName);
  if (object == nullptr || object->kind != ObjectKind::Picture) return false;
  QImage image(imageFile);
  if (image.isNull()) return false;
  // The image for Picture1 goes into the data's picture1, which travels with the report's data; an
  // image for any other picture name is stored on the template object itself.
  if (objectName == QLatin1String("Picture1"))
    data_.picture1 = image;
  else
    object->image = image;
  return true;
}

int Report::print(QPrinter& printer) const { return printLayout(template_, data_, prepare(), printer); }

int Report::printDefault() const {
  const ReportLayout layout = prepare();
  // An empty layout returns before any printer is made, so nothing is sent to the default printer.
  if (layout.pages.empty()) return 0;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(template_.name);
  return printLayout(template_, data_, layout, printer);
}

int Report::printWithDialog(QWidget* parent) const {
  // The layout is prepared before the dialog opens; a cancel answers 0 without printing it.
  const ReportLayout layout = prepare();
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(template_.name);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return 0;
  return printLayout(template_, data_, layout, printer);
}

// The namespace-qualified call reaches the free exportPdf, not this member.
int Report::exportPdf(const QString& path) const { return jx::report::exportPdf(template_, data_, path); }

void Report::showPreview(QWidget* parent) const {
  ReportPreviewDialog preview(template_, data_, parent);
  preview.exec();
}

// The designer edits its own copy of the template; only a save replaces this report's template, so
// closing without saving leaves it unchanged.
bool Report::design(QWidget* parent) {
  ReportDesigner designer(template_, fileName_, parent);
  designer.setPreviewData(data_);
  designer.exec();
  if (!designer.saved()) return false;
  template_ = designer.reportTemplate();
  return true;
}

}  // namespace jx::report

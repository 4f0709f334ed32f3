// One report: a template loaded from its file plus the data it prints. This is what the print
// dialog and the template catalogue use: load, prepare, print with or without the printer
// dialog, preview, export, design, and load the QR picture into "Picture1".
#pragma once

#include <QString>

#include "platform/report/report_data.h"
#include "platform/report/report_renderer.h"
#include "platform/report/report_template.h"

class QPrinter;
class QWidget;

namespace jx::report {

class Report {
 public:
  Report() = default;

  // Loads the template at `path`. A missing or unreadable file leaves the report empty: it
  // prints nothing and previews as an empty page list; the answer is false, no message shown.
  bool loadFromFile(const QString& path);
  const QString& fileName() const { return fileName_; }
  const QString& loadError() const { return loadError_; }  // why loadFromFile answered false

  ReportTemplate& reportTemplate() { return template_; }
  const ReportTemplate& reportTemplate() const { return template_; }
  void setTemplate(ReportTemplate tpl) { template_ = std::move(tpl); }

  ReportData& data() { return data_; }
  void setData(ReportData data) { data_ = std::move(data); }

  // Loads an image file into the picture object `objectName` ("Picture1" takes the QR image).
  // False when the template has no such object or the file is no image.
  bool loadPicture(const QString& objectName, const QString& imageFile);

  // Lays the data out on pages.
  ReportLayout prepare() const { return layoutReport(template_, data_); }

  // Prints on `printer` as it is set up; answers the pages printed (0 for an empty report).
  int print(QPrinter& printer) const;
  // Prints on the system's default printer without a dialog.
  int printDefault() const;
  // Asks for the printer first; 0 when the operator cancels or nothing prints.
  int printWithDialog(QWidget* parent) const;
  // Writes a PDF file; answers the page count (0 writes no file).
  int exportPdf(const QString& path) const;

  // Shows the preview window modally and returns when it is closed.
  void showPreview(QWidget* parent) const;
  // Opens the designer modally on this report's template and file; a saved template is
  // taken over. Answers whether the operator saved.
  bool design(QWidget* parent);

 private:
  ReportTemplate template_;  // empty until a file loads
  ReportData data_;
  QString fileName_;
  QString loadError_;
};

}  // namespace jx::report

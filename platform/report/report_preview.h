// The preview window: Qt's print preview of a filled template with print, PDF export, zoom and
// page navigation.
#pragma once

#include <QDialog>
#include <memory>

#include "platform/report/report_data.h"
#include "platform/report/report_renderer.h"
#include "platform/report/report_template.h"

class QLabel;
class QPrinter;
class QPrintPreviewWidget;

namespace jx::report {

class ReportPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  // Copies the template and the data; an empty template previews as no pages.
  ReportPreviewDialog(const ReportTemplate& tpl, const ReportData& data, QWidget* parent = nullptr);
  ~ReportPreviewDialog() override;
  ReportPreviewDialog(const ReportPreviewDialog&) = delete;
  ReportPreviewDialog& operator=(const ReportPreviewDialog&) = delete;

  int pageCount() const;
  int currentPage() const;
  QPrintPreviewWidget* previewWidget() const { return preview_; }

  // Writes the pages to `path`; answers the page count (0 writes nothing).
  int exportTo(const QString& path) const;

 public slots:
  void printPages();      // asks for a printer
  void exportWithDialog();  // asks for a file name
  void showPage(int page);  // 1-based

 private:
  void paintPreview(QPrinter* printer);
  void updatePageLabel();

  ReportTemplate template_;
  ReportData data_;
  ReportLayout layout_;                // refers to template_
  std::unique_ptr<QPrinter> printer_;  // the preview's printer, set to the template's paper
  QPrintPreviewWidget* preview_ = nullptr;
  QLabel* pageLabel_ = nullptr;
};

}  // namespace jx::report

// Preview window built on QPrintPreviewWidget: the widget records pages by asking us to paint
// on its printer, so the preview is exactly what prints.
#include "platform/report/report_preview.h"

#include <QAction>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/file_dialog.h"
#include "platform/ui/window_setup.h"

namespace jx::report {

ReportPreviewDialog::ReportPreviewDialog(const ReportTemplate& tpl, const ReportData& data, QWidget* parent)
    : QDialog(parent), template_(tpl), data_(data), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  // The layout is built from the member copies, not the arguments, because a ReportLayout refers
  // to template_; it is computed once here and reused by the preview and by printing.
  layout_ = layoutReport(template_, data_);
  printer_->setFullPage(true);
  // Paper is set only when there are pages. A page wider than tall is given to QPageSize
  // transposed and marked landscape: a 297 x 210 mm page becomes a 210 x 297 size in landscape,
  // matching what printLayout sets.
  if (!layout_.pages.empty()) {
    const QSizeF size = layout_.pageSize;
    const bool landscape = size.width() > size.height();
    printer_->setPageLayout(QPageLayout(QPageSize(landscape ? size.transposed() : size, QPageSize::Millimeter,
                                                  QString(), QPageSize::ExactMatch),
                                        landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  }

  preview_ = new QPrintPreviewWidget(printer_.get(), this);
  pageLabel_ = new QLabel(this);

  auto* toolBar = new QToolBar(this);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* print = toolBar->addAction(QStringLiteral("打印"));
  QAction* exportPdf = toolBar->addAction(QStringLiteral("导出PDF"));
  toolBar->addSeparator();
  QAction* zoomOut = toolBar->addAction(QStringLiteral("缩小"));
  QAction* zoomIn = toolBar->addAction(QStringLiteral("放大"));
  QAction* fitWidth = toolBar->addAction(QStringLiteral("适合宽度"));
  QAction* fitPage = toolBar->addAction(QStringLiteral("整页"));
  toolBar->addSeparator();
  QAction* first = toolBar->addAction(QStringLiteral("首页"));
  QAction* previous = toolBar->addAction(QStringLiteral("上一页"));
  QAction* next = toolBar->addAction(QStringLiteral("下一页"));
  QAction* last = toolBar->addAction(QStringLiteral("尾页"));
  toolBar->addWidget(pageLabel_);
  toolBar->addSeparator();
  QAction* close = toolBar->addAction(QStringLiteral("关闭"));

  // Each time the widget refreshes, it asks for pages through paintRequested; paintPreview then
  // paints every page of layout_ onto the widget's printer.
  connect(preview_, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintPreview);
  connect(preview_, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::updatePageLabel);
  connect(print, &QAction::triggered, this, &ReportPreviewDialog::printPages);
  connect(exportPdf, &QAction::triggered, this, &ReportPreviewDialog::exportWithDialog);
  connect(zoomOut, &QAction::triggered, preview_, [this] { preview_->zoomOut(); });
  connect(zoomIn, &QAction::triggered, preview_, [this] { preview_->zoomIn(); });
  connect(fitWidth, &QAction::triggered, preview_, &QPrintPreviewWidget::fitToWidth);
  connect(fitPage, &QAction::triggered, preview_, &QPrintPreviewWidget::fitInView);
  connect(first, &QAction::triggered, this, [this] { showPage(1); });
  // Stepping past either end is handled by showPage's clamp: previous on page 1 asks for 0 and
  // stays on 1.
  connect(previous, &QAction::triggered, this, [this] { showPage(currentPage() - 1); });
  connect(next, &QAction::triggered, this, [this] { showPage(currentPage() + 1); });
  connect(last, &QAction::triggered, this, [this] { showPage(pageCount()); });
  connect(close, &QAction::triggered, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(toolBar);
  layout->addWidget(preview_);

  setWindowTitle(QStringLiteral("预览") + (template_.name.isEmpty() ? QString() : QStringLiteral(" - ") + template_.name));
  jx::ui::fitToScreen(this, QSize(900, 760));
  jx::ui::centreWhenShown(this);
  // updatePreview runs first so the widget has recorded its pages before the view mode, the zoom
  // and the label depend on them.
  preview_->updatePreview();
  preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
  preview_->fitToWidth();
  updatePageLabel();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

int ReportPreviewDialog::pageCount() const { return preview_->pageCount(); }

int ReportPreviewDialog::currentPage() const { return preview_->currentPage(); }

// With no pages there is nothing to select. Otherwise the request is clamped to 1..pageCount, so
// last on a 3-page report asks for 3 and next from there asks for 4, which stays on 3.
void ReportPreviewDialog::showPage(int page) {
  if (pageCount() == 0) return;
  preview_->setCurrentPage(std::clamp(page, 1, pageCount()));
  updatePageLabel();
}

// exportPdf lays the report out again from the copies instead of reusing layout_, and answers 0
// without writing when there are no pages.
int ReportPreviewDialog::exportTo(const QString& path) const { return exportPdf(template_, data_, path); }

void ReportPreviewDialog::printPages() {
  // A fresh printer is used for each print. printLayout replaces its page layout with the
  // template's paper after the dialog closes, so the paper chosen in the dialog does not change
  // the page size.
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(template_.name);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) printLayout(template_, data_, layout_, printer);
}

void ReportPreviewDialog::exportWithDialog() {
  const QString path = jx::ui::chooseFile(this, QStringLiteral("导出PDF"), QStringLiteral("PDF (*.pdf)"),
                                          jx::ui::FileDialogMode::Save, template_.name + QStringLiteral(".pdf"));
  // An empty path means the file dialog was cancelled, so nothing is exported.
  if (!path.isEmpty()) exportTo(path);
}

void ReportPreviewDialog::paintPreview(QPrinter* printer) { printLayout(template_, data_, layout_, *printer); }

void ReportPreviewDialog::updatePageLabel() {
  // When there are no pages, the label shows 0 / 0 whatever page number the widget reports.
  pageLabel_->setText(QStringLiteral("  第 %1 / %2 页  ").arg(pageCount() == 0 ? 0 : currentPage()).arg(pageCount()));
}

}  // namespace jx::report

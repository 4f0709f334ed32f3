// Pagination and painting of a template filled with data. Layout is computed first (in mm,
// independent of the device) so [Pages] is known before anything is painted; painting then
// draws one laid-out page at any resolution: printer, PDF, preview or the designer's canvas.
#pragma once

#include <QSizeF>
#include <QString>
#include <vector>

#include "platform/report/report_data.h"
#include "platform/report/report_template.h"

class QPainter;
class QPrinter;

namespace jx::report {

struct PlacedBand {
  const Band* band = nullptr;
  double top = 0;  // mm from the top margin
  int row = -1;    // XiangXi index for a detail band, else -1
  double height = 0;  // mm on the page: the band's height, or more where it stretched
};

struct PageLayout {
  std::vector<PlacedBand> bands;
};

struct ReportLayout {
  QSizeF pageSize;  // mm; a roll template gets the height of its contents
  std::vector<PageLayout> pages;
};

// Bands placed on pages: title first, the page header on every page, one detail band per
// XiangXi row flowing onto further pages, the summary after the last row, the page footer at
// the bottom of every page. A stretching band (not the page footer) is measured with its
// data and placed as tall as its wrapped texts need. An empty template gives no pages. `tpl`
// must outlive the layout.
ReportLayout layoutReport(const ReportTemplate& tpl, const ReportData& data);

// `text` with [NeiRong."列"], [XiangXi."列"] (row `row`), [Row] (row + 1), [Rows] (the
// number of XiangXi rows), [Page] and [Pages]
// replaced. Values are inserted as they stand and never expanded again; unknown fields of a
// known source print empty; other bracketed text stays as it is.
QString expandFields(const QString& text, const ReportData& data, int row, int page, int pages);

// Paints page `pageIndex` of `layout` with its top-left paper corner at the painter's origin,
// at `pxPerMm` device units per millimetre.
void paintPage(QPainter& painter, const ReportTemplate& tpl, const ReportData& data, const ReportLayout& layout,
               int pageIndex, double pxPerMm);

// Paints one object in `rect` (device units) with `text` already expanded; used by
// paintPage and by the designer.
void paintObject(QPainter& painter, const ReportObject& object, const QString& defaultFont, const QRectF& rect,
                 double pxPerMm, const QString& text, const QImage& picture);

// Sets the printer's paper to the layout's page size (full page, our own margins) and prints
// every page. Answers the number of pages printed; 0 prints nothing (and writes no PDF).
int printLayout(const ReportTemplate& tpl, const ReportData& data, const ReportLayout& layout, QPrinter& printer);

// Prints the filled template to a PDF file. Answers the page count; 0 writes no file.
int exportPdf(const ReportTemplate& tpl, const ReportData& data, const QString& path);

}  // namespace jx::report

// Layout and painting. Everything is measured in millimetres until paintObject converts to
// device units, so a page looks the same on paper, in a PDF and on screen.
#include "platform/report/report_renderer.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

#include "platform/report/pdf_text_layer.h"

namespace jx::report {
namespace {

constexpr double kTextPaddingMm = 0.8;  // inside a text box, so framed text does not touch the frame
constexpr double kStretchPaddingMm = 0.6;  // above and below text that stretches its band
// Stretching measures at the PDF's resolution; the screen and other printers round font sizes
// differently, so the measure takes a slightly narrower box and taller lines than it needs.
constexpr double kMeasurePxPerMm = 1200 / 25.4;
constexpr double kMeasureWidthShare = 0.96;
constexpr double kMeasureHeightShare = 1.06;
constexpr double kDescentSlackMm = 0.4;

// The font a text object is drawn with. Latin letters and digits come from a Latin font placed
// before the CJK one: in a Latin run the CJK fonts substitute digit glyphs that no character
// maps to, and Qt's PDF writer then leaves them out of the text layer, so "CZY001" would copy
// and search as "CZY".
QFont objectFont(const ReportObject& object, const QString& defaultFont, double pxPerMm) {
  const QString family = object.fontFamily.isEmpty() ? defaultFont : object.fontFamily;
  QFont font;
  font.setFamilies({family.contains(QLatin1String("Serif")) ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"),
                    family});
  font.setPixelSize(std::max(1, int(std::lround(object.fontSize * 25.4 / 72.0 * pxPerMm))));
  font.setBold(object.bold);
  return font;
}

// The height in mm `text` needs in `object`'s box when it wraps there to more lines than the
// box holds, padding included; 0 when it fits the box as it is.
double neededTextHeight(const ReportObject& object, const QString& defaultFont, const QString& text) {
  if (text.isEmpty()) return 0;
  const QFont font = objectFont(object, defaultFont, kMeasurePxPerMm);
  const double width = (object.geometry.width() - 2 * kTextPaddingMm) * kMeasurePxPerMm * kMeasureWidthShare;
  if (width <= 0) return 0;
  QString lines = text;
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(lines, font);
  QTextOption option;
  option.setWrapMode(object.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  double height = 0;
  int count = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
    ++count;
  }
  layout.endLayout();
  const double textHeight = height / kMeasurePxPerMm;
  // Lines that fit as painted unstretched stay so; the last line's descent may touch the frame.
  if (count <= 1 || textHeight <= object.geometry.height() + kDescentSlackMm) return 0;
  return textHeight * kMeasureHeightShare + 2 * kStretchPaddingMm;
}

// Builds pages band by band; a page is "fresh" while it holds only the bands that open it,
// so a band taller than a page is still placed once instead of opening pages forever.
class Paginator {
 public:
  Paginator(const ReportTemplate& tpl, const ReportData& data, ReportLayout& layout)
      : tpl_(tpl), data_(data), layout_(layout) {
    roll_ = tpl.pageSize.height() <= 0;
    const Band* footer = tpl.band(BandKind::PageFooter);
    footerHeight_ = footer ? footer->height : 0;
    bodyHeight_ = roll_ ? 1e9 : tpl.pageSize.height() - tpl.margins.top() - tpl.margins.bottom() - footerHeight_;
    const Band* header = tpl.band(BandKind::PageHeader);
    freshRoom_ = bodyHeight_ - (header ? header->height : 0);
  }

  void run() {
    openPage(true);
    if (const Band* detail = tpl_.band(BandKind::Detail))
      for (int row = 0; row < int(data_.XiangXi.size()); ++row) place(detail, row);
    if (const Band* summary = tpl_.band(BandKind::Summary)) place(summary, -1);
    closePage();
    if (roll_) {
      layout_.pageSize.setHeight(tpl_.margins.top() + y_ + footerHeight_ + tpl_.margins.bottom());
    }
  }

 private:
  void openPage(bool first) {
    layout_.pages.emplace_back();
    y_ = 0;
    if (first)
      if (const Band* title = tpl_.band(BandKind::Title)) put(title, -1);
    if (const Band* header = tpl_.band(BandKind::PageHeader)) put(header, -1);
    fresh_ = true;
  }

  void closePage() {
    if (const Band* footer = tpl_.band(BandKind::PageFooter)) {
      const double top = roll_ ? y_ : bodyHeight_;
      layout_.pages.back().bands.push_back({footer, top, -1, footer->height});
    }
  }

  void place(const Band* band, int row) {
    const double height = heightOf(band, row);
    if (!fresh_ && y_ + height > bodyHeight_ + 1e-6) {
      closePage();
      openPage(false);
    }
    put(band, row, height);
    fresh_ = false;
  }

  void put(const Band* band, int row) { put(band, row, heightOf(band, row)); }
  void put(const Band* band, int row, double height) {
    layout_.pages.back().bands.push_back({band, y_, row, height});
    y_ += height;
  }

  // A stretching band is as tall as its tallest wrapped text needs, keeping the space each
  // text object has below it; never less than its own height, and never more than a fresh
  // page holds (what does not fit even there is cut off at the page).
  double heightOf(const Band* band, int row) const {
    double height = band->height;
    if (!band->stretch) return height;
    const int page = int(layout_.pages.size());
    for (const ReportObject& o : band->objects) {
      if (o.kind != ObjectKind::Text) continue;
      const double needed = neededTextHeight(o, tpl_.fontFamily, expandFields(o.text, data_, row, page, page));
      if (needed > o.geometry.height()) height = std::max(height, band->height + needed - o.geometry.height());
    }
    return std::max(band->height, std::min(height, freshRoom_));
  }

  const ReportTemplate& tpl_;
  const ReportData& data_;
  ReportLayout& layout_;
  bool roll_ = false;
  bool fresh_ = true;
  double footerHeight_ = 0;
  double bodyHeight_ = 0;
  double freshRoom_ = 0;  // below the page header of a page after the first
  double y_ = 0;
};

const QString* lookUp(const std::map<QString, QString>& row, const QString& column) {
  auto it = row.find(column);
  return it == row.end() ? nullptr : &it->second;
}

// The field inside brackets: a source name, a dot and a column, quoted or not.
bool splitField(QStringView field, QStringView* source, QStringView* column) {
  const qsizetype dot = field.indexOf(QLatin1Char('.'));
  if (dot <= 0) return false;
  *source = field.left(dot).trimmed();
  QStringView c = field.mid(dot + 1).trimmed();
  if (c.size() >= 2 && c.front() == QLatin1Char('"') && c.back() == QLatin1Char('"')) c = c.mid(1, c.size() - 2);
  *column = c;
  return true;
}

}  // namespace

ReportLayout layoutReport(const ReportTemplate& tpl, const ReportData& data) {
  ReportLayout layout;
  layout.pageSize = tpl.pageSize;
  if (tpl.isEmpty()) return layout;
  Paginator(tpl, data, layout).run();
  return layout;
}

QString expandFields(const QString& text, const ReportData& data, int row, int page, int pages) {
  if (!text.contains(QLatin1Char('['))) return text;
  QString out;
  out.reserve(text.size() + 32);
  qsizetype pos = 0;
  while (pos < text.size()) {
    const qsizetype open = text.indexOf(QLatin1Char('['), pos);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
    if (open < 0 || close < 0) {
      out += QStringView(text).mid(pos);
      break;
    }
    out += QStringView(text).mid(pos, open - pos);
    const QStringView field = QStringView(text).mid(open + 1, close - open - 1).trimmed();
    QStringView source, column;
    if (field == QLatin1String("Page")) {
      out += QString::number(page);
    } else if (field == QLatin1String("Pages")) {
      out += QString::number(pages);
    } else if (field == QLatin1String("Rows")) {
      out += QString::number(data.XiangXi.size());
    } else if (field == QLatin1String("Row")) {
      if (row >= 0) out += QString::number(row + 1);
    } else if (splitField(field, &source, &column) && source == QLatin1String("NeiRong")) {
      if (const QString* v = lookUp(data.NeiRong, column.toString())) out += *v;
    } else if (splitField(field, &source, &column) && source == QLatin1String("XiangXi")) {
      if (row >= 0 && row < int(data.XiangXi.size()))
        if (const QString* v = lookUp(data.XiangXi[size_t(row)], column.toString())) out += *v;
    } else {
      // Not a field: the bracket is literal text; keep scanning just after it.
      out += QLatin1Char('[');
      pos = open + 1;
      continue;
    }
    pos = close + 1;
  }
  return out;
}

void paintObject(QPainter& painter, const ReportObject& object, const QString& defaultFont, const QRectF& rect,
                 double pxPerMm, const QString& text, const QImage& picture) {
  QPen pen(Qt::black, std::max(1.0, object.lineWidth * pxPerMm));
  pen.setCapStyle(Qt::SquareCap);
  switch (object.kind) {
    case ObjectKind::Line:
      painter.setPen(pen);
      painter.drawLine(rect.topLeft(), rect.bottomRight());
      return;
    case ObjectKind::Rect:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect);
      return;
    case ObjectKind::Picture: {
      if (picture.isNull()) return;
      const QSizeF fitted = QSizeF(picture.size()).scaled(rect.size(), Qt::KeepAspectRatio);
      const QRectF target(rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
      painter.drawImage(target, picture);
      return;
    }
    case ObjectKind::Text:
      break;
  }

  if (object.frame != kFrameNone) {
    painter.setPen(pen);
    if (object.frame & kFrameLeft) painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (object.frame & kFrameTop) painter.drawLine(rect.topLeft(), rect.topRight());
    if (object.frame & kFrameRight) painter.drawLine(rect.topRight(), rect.bottomRight());
    if (object.frame & kFrameBottom) painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  }
  if (text.isEmpty()) return;

  painter.setFont(objectFont(object, defaultFont, pxPerMm));
  painter.setPen(Qt::black);

  const double pad = kTextPaddingMm * pxPerMm;
  const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
  Qt::Alignment alignment = object.alignment;
  // Text taller than its box shows its first lines rather than a cut-off middle. Only text that
  // can wrap at all is measured, so ordinary one-line cells cost a single width check.
  if (!(alignment & Qt::AlignTop) &&
      (text.contains(QLatin1Char('\n')) || (object.wordWrap && painter.fontMetrics().horizontalAdvance(text) > inner.width()))) {
    const QRectF needed = painter.boundingRect(inner, int(alignment | Qt::TextWordWrap), text);
    if (needed.height() > inner.height()) alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
  }
  QTextOption option(alignment);
  option.setWrapMode(object.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  // Long values stay inside their box: what does not fit is cut off at the box's edges.
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.drawText(inner, text, option);
  painter.restore();
}

void paintPage(QPainter& painter, const ReportTemplate& tpl, const ReportData& data, const ReportLayout& layout,
               int pageIndex, double pxPerMm) {
  if (pageIndex < 0 || pageIndex >= int(layout.pages.size())) return;
  const int pages = int(layout.pages.size());
  const QPointF origin(tpl.margins.left(), tpl.margins.top());
  for (const PlacedBand& placed : layout.pages[size_t(pageIndex)].bands) {
    const double bottom = placed.band->height;
    const double extra = std::max(0.0, placed.height - bottom);
    for (const ReportObject& object : placed.band->objects) {
      const QString text =
          object.kind == ObjectKind::Text ? expandFields(object.text, data, placed.row, pageIndex + 1, pages) : QString();
      // In a stretched band a text grows to what it needs; what lies on the bottom edge moves
      // down with the band and what reaches the edge from above grows to it.
      QRectF geometry = object.geometry;
      if (extra > 0) {
        if (geometry.top() >= bottom - 1e-6) {
          geometry.translate(0, extra);
        } else {
          if (object.kind == ObjectKind::Text)
            geometry.setHeight(std::max(geometry.height(), neededTextHeight(object, tpl.fontFamily, text)));
          if (object.geometry.bottom() >= bottom - 1e-6) geometry.setBottom(bottom + extra);
        }
      }
      const QRectF mm = geometry.translated(origin + QPointF(0, placed.top));
      const QRectF px(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm);
      const QImage& picture =
          object.kind == ObjectKind::Picture && object.name == QLatin1String("Picture1") && !data.picture1.isNull()
              ? data.picture1
              : object.image;
      paintObject(painter, object, tpl.fontFamily, px, pxPerMm, text, picture);
    }
  }
}

int printLayout(const ReportTemplate& tpl, const ReportData& data, const ReportLayout& layout, QPrinter& printer) {
  if (layout.pages.empty()) return 0;
  const QSizeF size = layout.pageSize;
  const bool landscape = size.width() > size.height();
  const QSizeF portrait = landscape ? size.transposed() : size;
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double pxPerMm = printer.resolution() / 25.4;
  for (int i = 0; i < int(layout.pages.size()); ++i) {
    if (i > 0 && !printer.newPage()) break;
    paintPage(painter, tpl, data, layout, i, pxPerMm);
  }
  painter.end();
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    QStringList families{tpl.fontFamily};
    for (const Band& band : tpl.bands)
      for (const ReportObject& object : band.objects)
        if (!object.fontFamily.isEmpty() && !families.contains(object.fontFamily)) families << object.fontFamily;
    mendTextLayer(printer.outputFileName(), radicalIdeographs(families));
  }
  return int(layout.pages.size());
}

int exportPdf(const ReportTemplate& tpl, const ReportData& data, const QString& path) {
  const ReportLayout layout = layoutReport(tpl, data);
  if (layout.pages.empty()) return 0;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setCreator(QStringLiteral("jx"));
  printer.setDocName(tpl.name);
  return printLayout(tpl, data, layout, printer);
}

}  // namespace jx::report

// The template format: page, bands and objects, kept in JSON files (docs/templates.md).
// Geometry is in millimetres; an object's position is relative to its band's top-left corner
// inside the page margins.
#pragma once

#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace jx::report {

enum class BandKind {
  Title,       // once, at the top of the first page
  PageHeader,  // at the top of every page (after the title on the first)
  Detail,      // once per XiangXi row
  Summary,     // once, after the last detail row
  PageFooter,  // at the bottom of every page
};

enum class ObjectKind { Text, Line, Rect, Picture };

// Sides of a text object's frame.
enum FrameSide : int { kFrameNone = 0, kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8,
                       kFrameAll = 15 };

struct ReportObject {
  ObjectKind kind = ObjectKind::Text;
  QString name;
  QRectF geometry;  // mm; a line runs from the top-left to the bottom-right corner
  QString text;     // Text: literal text with [NeiRong."编号"], [XiangXi."内容1"], [Row], [Page], [Pages]
  QString fontFamily;  // empty: the template's font
  double fontSize = 9;  // points
  bool bold = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  int frame = kFrameNone;  // FrameSide bits
  double lineWidth = 0.2;  // mm: frame, line and rectangle strokes
  bool wordWrap = true;
  QImage image;  // Picture: the picture stored with the template (shown unless data replaces it)
};

struct Band {
  BandKind kind = BandKind::Detail;
  double height = 8;  // mm; the least height when the band stretches
  // Grows, each time it is printed, until its wrapped texts show whole; objects that reach the
  // band's bottom edge grow with it, so a row's frames stay one height.
  bool stretch = false;
  std::vector<ReportObject> objects;
};

struct ReportTemplate {
  QString name;
  QSizeF pageSize{210, 297};  // mm; height 0 is a roll: one page as long as its contents
  QMarginsF margins{10, 10, 10, 10};  // mm
  QString fontFamily = QStringLiteral("Noto Sans CJK SC");
  std::vector<Band> bands;  // at most one band of each kind

  // A template without bands prints nothing (a missing file loads as one).
  bool isEmpty() const { return bands.empty(); }
  double contentWidth() const { return pageSize.width() - margins.left() - margins.right(); }

  Band* band(BandKind kind);
  const Band* band(BandKind kind) const;
  Band& ensureBand(BandKind kind);  // adds it in print order when missing
  ReportObject* findObject(const QString& name);
};

// Reads `path`. A missing, unreadable or malformed file gives an empty template and, when
// `error` is given, a message naming the file and the fault.
ReportTemplate loadTemplate(const QString& path, QString* error = nullptr);

// Writes `tpl` as JSON to `path` (atomically). False with `error` set when it cannot.
bool saveTemplate(const ReportTemplate& tpl, const QString& path, QString* error = nullptr);

// JSON text of a template, and back; parseTemplate gives nullopt for text that is not one.
QByteArray templateToJson(const ReportTemplate& tpl);
std::optional<ReportTemplate> parseTemplate(const QByteArray& json, QString* error = nullptr);

// The file the client prints with: programDir/DaYinMoBan/客户模板库/<name>.json.
QString templatePath(const QString& programDir, const QString& name);

// Names used in the file and in the designer.
QString bandKindName(BandKind kind);     // "title", "pageHeader", …
QString bandCaption(BandKind kind);      // "标题", "页眉", …
QString objectKindName(ObjectKind kind);  // "text", "line", "rect", "picture"

}  // namespace jx::report

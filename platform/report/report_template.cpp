// JSON reading and writing of templates. Reading is lenient about missing keys (defaults
// apply) and strict about the shape: a file that is not a template object loads as empty.
#include "platform/report/report_template.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <array>
#include <utility>

namespace jx::report {
namespace {

// Written into the "version" key of every saved file; parseTemplate checks only "format", so a
// file with any version number is read.
constexpr int kFormatVersion = 1;

// One row per band kind: its file name and its caption in the designer, in print order.
struct BandName {
  BandKind kind;
  const char* key;
  const char* caption;
};
// The row index is the band's print order. bandOrder returns it, ensureBand sorts by it, and
// bandKindName/bandCaption index into this table with it. A BandKind without a row here gets order
// 0, so it would be named and captioned as the title.
constexpr std::array<BandName, 5> kBandNames{{
    {BandKind::Title, "title", "标题"},
    {BandKind::PageHeader, "pageHeader", "页眉"},
    {BandKind::Detail, "detail", "明细"},
    {BandKind::Summary, "summary", "汇总"},
    {BandKind::PageFooter, "pageFooter", "页脚"},
}};

constexpr std::array<std::pair<ObjectKind, const char*>, 4> kObjectNames{{
    {ObjectKind::Text, "text"},
    {ObjectKind::Line, "line"},
    {ObjectKind::Rect, "rect"},
    {ObjectKind::Picture, "picture"},
}};

// Exact, case-sensitive match on the file key; an unknown or missing name gives nullopt, which
// parseTemplate reports as an unknown band.
std::optional<BandKind> bandKindFromName(const QString& name) {
  for (const auto& row : kBandNames)
    if (name == QLatin1String(row.key)) return row.kind;
  return std::nullopt;
}

// Same lookup for object types; objectFromJson rejects the whole object when this gives nullopt.
std::optional<ObjectKind> objectKindFromName(const QString& name) {
  for (const auto& [kind, key] : kObjectNames)
    if (name == QLatin1String(key)) return kind;
  return std::nullopt;
}

// Position of `kind` in kBandNames, e.g. Detail → 2; a kind absent from the table falls back to 0.
int bandOrder(BandKind kind) {
  for (size_t i = 0; i < kBandNames.size(); ++i)
    if (kBandNames[i].kind == kind) return int(i);
  return 0;
}

// AlignHCenter is tested before AlignRight, so a value carrying both saves as "center"; any other
// value, justify included, saves as "left".
QString horizontalName(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  if (a & Qt::AlignRight) return QStringLiteral("right");
  return QStringLiteral("left");
}

// Top wins over bottom; AlignVCenter or no vertical flag at all saves as "middle".
QString verticalName(Qt::Alignment a) {
  if (a & Qt::AlignTop) return QStringLiteral("top");
  if (a & Qt::AlignBottom) return QStringLiteral("bottom");
  return QStringLiteral("middle");
}

// Reverses the two functions above; missing or unknown names give left and vertically centred, the
// same as ReportObject's default alignment.
Qt::Alignment alignmentFromNames(const QString& h, const QString& v) {
  Qt::Alignment a = h == QLatin1String("center") ? Qt::AlignHCenter
                    : h == QLatin1String("right") ? Qt::AlignRight
                                                  : Qt::AlignLeft;
  a |= v == QLatin1String("top") ? Qt::AlignTop : v == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignVCenter;
  return a;
}

// Letters always come in the order l, t, r, b, so kFrameAll saves as "ltrb" and kFrameNone as an
// empty string, which objectToJson leaves out.
QString frameName(int frame) {
  QString s;
  if (frame & kFrameLeft) s += QLatin1Char('l');
  if (frame & kFrameTop) s += QLatin1Char('t');
  if (frame & kFrameRight) s += QLatin1Char('r');
  if (frame & kFrameBottom) s += QLatin1Char('b');
  return s;
}

// Letters may appear in any order and other characters are ignored, e.g. "bl" → kFrameLeft |
// kFrameBottom = 9; an empty or missing string gives no frame.
int frameFromName(const QString& s) {
  int frame = kFrameNone;
  if (s.contains(QLatin1Char('l'))) frame |= kFrameLeft;
  if (s.contains(QLatin1Char('t'))) frame |= kFrameTop;
  if (s.contains(QLatin1Char('r'))) frame |= kFrameRight;
  if (s.contains(QLatin1Char('b'))) frame |= kFrameBottom;
  return frame;
}

// Writes only the keys that matter for the kind. Text, font, alignment, frame and wrap are written
// only for Text; lineWidth is written for every kind but Picture; image is written only for a
// Picture that has one. Empty or default name, family, bold and frame are omitted, and
// objectFromJson restores their defaults.
QJsonObject objectToJson(const ReportObject& o) {
  QJsonObject j;
  j[QStringLiteral("type")] = objectKindName(o.kind);
  if (!o.name.isEmpty()) j[QStringLiteral("name")] = o.name;
  j[QStringLiteral("x")] = o.geometry.x();
  j[QStringLiteral("y")] = o.geometry.y();
  j[QStringLiteral("w")] = o.geometry.width();
  j[QStringLiteral("h")] = o.geometry.height();
  if (o.kind == ObjectKind::Text) {
    j[QStringLiteral("text")] = o.text;
    QJsonObject font;
    if (!o.fontFamily.isEmpty()) font[QStringLiteral("family")] = o.fontFamily;
    font[QStringLiteral("size")] = o.fontSize;
    if (o.bold) font[QStringLiteral("bold")] = true;
    j[QStringLiteral("font")] = font;
    j[QStringLiteral("align")] = horizontalName(o.alignment);
    j[QStringLiteral("valign")] = verticalName(o.alignment);
    if (o.frame != kFrameNone) j[QStringLiteral("frame")] = frameName(o.frame);
    j[QStringLiteral("wrap")] = o.wordWrap;
  }
  if (o.kind != ObjectKind::Picture) j[QStringLiteral("lineWidth")] = o.lineWidth;
  if (o.kind == ObjectKind::Picture && !o.image.isNull()) {
    // The picture is encoded as PNG into memory, then stored as a base64 string so the JSON stays
    // text.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    o.image.save(&buffer, "PNG");
    j[QStringLiteral("image")] = QString::fromLatin1(png.toBase64());
  }
  return j;
}

// Reads every key whatever the kind, with defaults for missing ones: geometry 0, font size 9, line
// width 0.2, wrap on. Only a missing or unknown "type" fails.
std::optional<ReportObject> objectFromJson(const QJsonObject& j, QString* error) {
  const auto kind = objectKindFromName(j.value(QStringLiteral("type")).toString());
  if (!kind) {
    if (error) *error = QStringLiteral("unknown object type \"%1\"").arg(j.value(QStringLiteral("type")).toString());
    return std::nullopt;
  }
  ReportObject o;
  o.kind = *kind;
  o.name = j.value(QStringLiteral("name")).toString();
  o.geometry = QRectF(j.value(QStringLiteral("x")).toDouble(), j.value(QStringLiteral("y")).toDouble(),
                      j.value(QStringLiteral("w")).toDouble(), j.value(QStringLiteral("h")).toDouble());
  o.text = j.value(QStringLiteral("text")).toString();
  const QJsonObject font = j.value(QStringLiteral("font")).toObject();
  o.fontFamily = font.value(QStringLiteral("family")).toString();
  o.fontSize = font.value(QStringLiteral("size")).toDouble(9);
  // A stored size of zero or less also becomes 9 points, so text always gets a usable font.
  if (o.fontSize <= 0) o.fontSize = 9;
  o.bold = font.value(QStringLiteral("bold")).toBool(false);
  o.alignment = alignmentFromNames(j.value(QStringLiteral("align")).toString(),
                                   j.value(QStringLiteral("valign")).toString());
  o.frame = frameFromName(j.value(QStringLiteral("frame")).toString());
  o.lineWidth = j.value(QStringLiteral("lineWidth")).toDouble(0.2);
  o.wordWrap = j.value(QStringLiteral("wrap")).toBool(true);
  const QString image = j.value(QStringLiteral("image")).toString();
  // A string that does not decode as PNG leaves the image null, with no error.
  if (!image.isEmpty()) o.image.loadFromData(QByteArray::fromBase64(image.toLatin1()), "PNG");
  return o;
}

}  // namespace

// Returns the first band of the kind; parseTemplate allows only one band of each kind.
Band* ReportTemplate::band(BandKind kind) {
  for (auto& b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

const Band* ReportTemplate::band(BandKind kind) const {
  for (const auto& b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

// Walks to the first band whose order is not lower and inserts before it. For example, with
// [title, detail], PageHeader (order 1) passes title (0) and stops at detail (2). The returned
// reference points into `bands`, so a later insertion may invalidate it.
Band& ReportTemplate::ensureBand(BandKind kind) {
  if (Band* b = band(kind)) return *b;
  auto it = bands.begin();
  while (it != bands.end() && bandOrder(it->kind) < bandOrder(kind)) ++it;
  Band b;
  b.kind = kind;
  return *bands.insert(it, b);
}

// Returns the first match in band order, then object order; an empty `name` matches the first
// unnamed object. The pointer is invalidated when the band's objects change.
ReportObject* ReportTemplate::findObject(const QString& name) {
  for (auto& b : bands)
    for (auto& o : b.objects)
      if (o.name == name) return &o;
  return nullptr;
}

// Depends on bandOrder returning a valid index into kBandNames, as described above.
QString bandKindName(BandKind kind) { return QLatin1String(kBandNames[size_t(bandOrder(kind))].key); }

QString bandCaption(BandKind kind) { return QString::fromUtf8(kBandNames[size_t(bandOrder(kind))].caption); }

QString objectKindName(ObjectKind kind) {
  for (const auto& [k, key] : kObjectNames)
    if (k == kind) return QLatin1String(key);
  return {};
}

// Bands are written in vector order, and margins as [left, top, right, bottom], the order
// parseTemplate reads them back in.
QByteArray templateToJson(const ReportTemplate& tpl) {
  QJsonObject page;
  page[QStringLiteral("width")] = tpl.pageSize.width();
  page[QStringLiteral("height")] = tpl.pageSize.height();
  page[QStringLiteral("margins")] =
      QJsonArray{tpl.margins.left(), tpl.margins.top(), tpl.margins.right(), tpl.margins.bottom()};
  page[QStringLiteral("font")] = tpl.fontFamily;

  QJsonArray bands;
  for (const auto& b : tpl.bands) {
    QJsonArray objects;
    for (const auto& o : b.objects) objects.append(objectToJson(o));
    QJsonObject band;
    band[QStringLiteral("type")] = bandKindName(b.kind);
    band[QStringLiteral("height")] = b.height;
    if (b.stretch) band[QStringLiteral("stretch")] = true;
    band[QStringLiteral("objects")] = objects;
    bands.append(band);
  }

  QJsonObject root;
  root[QStringLiteral("format")] = QStringLiteral("jx-report");
  root[QStringLiteral("version")] = kFormatVersion;
  root[QStringLiteral("name")] = tpl.name;
  root[QStringLiteral("page")] = page;
  root[QStringLiteral("bands")] = bands;
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks in turn that the text is a JSON object, that it carries the "jx-report" marker, the page
// and then the bands. A missing page gives 210 × 297 mm; margins apply only when exactly four are
// given; an empty font keeps the default.
std::optional<ReportTemplate> parseTemplate(const QByteArray& json, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  if (doc.isNull() || !doc.isObject()) {
    if (error) *error = QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
    return std::nullopt;
  }
  const QJsonObject root = doc.object();
  if (root.value(QStringLiteral("format")).toString() != QLatin1String("jx-report")) {
    if (error) *error = QStringLiteral("not a report template (\"format\" is not \"jx-report\")");
    return std::nullopt;
  }
  ReportTemplate tpl;
  tpl.name = root.value(QStringLiteral("name")).toString();
  const QJsonObject page = root.value(QStringLiteral("page")).toObject();
  tpl.pageSize = QSizeF(page.value(QStringLiteral("width")).toDouble(210), page.value(QStringLiteral("height")).toDouble(297));
  const QJsonArray margins = page.value(QStringLiteral("margins")).toArray();
  if (margins.size() == 4)
    tpl.margins = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(), margins[3].toDouble());
  const QString font = page.value(QStringLiteral("font")).toString();
  if (!font.isEmpty()) tpl.fontFamily = font;
  // Checked after the defaults are applied. Height 0 is allowed and means a roll, while width must
  // be positive.
  if (tpl.pageSize.width() <= 0 || tpl.pageSize.height() < 0) {
    if (error) *error = QStringLiteral("page size %1 x %2 mm").arg(tpl.pageSize.width()).arg(tpl.pageSize.height());
    return std::nullopt;
  }

  for (const QJsonValue& value : root.value(QStringLiteral("bands")).toArray()) {
    const QJsonObject j = value.toObject();
    const QString type = j.value(QStringLiteral("type")).toString();
    const auto kind = bandKindFromName(type);
    // A second band of the same kind is rejected, which keeps the one-band-per-kind rule that
    // band() relies on.
    if (!kind || tpl.band(*kind) != nullptr) {
      if (error) *error = QStringLiteral("unknown or repeated band \"%1\"").arg(type);
      return std::nullopt;
    }
    Band& band = tpl.ensureBand(*kind);
    // A negative or missing height becomes 0.
    band.height = std::max(0.0, j.value(QStringLiteral("height")).toDouble());
    band.stretch = j.value(QStringLiteral("stretch")).toBool(false);
    for (const QJsonValue& o : j.value(QStringLiteral("objects")).toArray()) {
      auto object = objectFromJson(o.toObject(), error);
      // One bad object fails the whole template; objectFromJson has already set `error`.
      if (!object) return std::nullopt;
      band.objects.push_back(std::move(*object));
    }
  }
  return tpl;
}

// Every failure returns a default-constructed template: with no bands, isEmpty() is true and
// printing gives no pages.
ReportTemplate loadTemplate(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read template \"%1\": %2").arg(path, file.errorString());
    return {};
  }
  QString why;
  auto tpl = parseTemplate(file.readAll(), &why);
  if (!tpl) {
    if (error) *error = QStringLiteral("template \"%1\": %2").arg(path, why);
    return {};
  }
  return std::move(*tpl);
}

bool saveTemplate(const ReportTemplate& tpl, const QString& path, QString* error) {
  // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
  // leaves any existing file untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(templateToJson(tpl)) < 0 || !file.commit()) {
    if (error) *error = QStringLiteral("cannot write template \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

// For example, programDir "/opt/jx" and name "a" give "/opt/jx/DaYinMoBan/客户模板库/a.json".
QString templatePath(const QString& programDir, const QString& name) {
  return QDir(programDir).filePath(QStringLiteral("DaYinMoBan/客户模板库/") + name + QStringLiteral(".json"));
}

}  // namespace jx::report

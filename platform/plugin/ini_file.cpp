// Works on the file's bytes line by line; only the lines it looks at are decoded as UTF-8.
#include "platform/plugin/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace jx::plugin {

namespace {

// The byte order mark a UTF-8 file may start with. It is set aside on load and put back in front
// on save, so the file's first bytes stay unchanged.
const QByteArray kBom("\xEF\xBB\xBF");

// The file as lines, plus what is needed to rebuild its bytes: the line end used, whether the last
// line had one, and whether a mark was present.
struct Parsed {
  QList<QByteArray> lines;  // without line ends
  QByteArray eol = "\n";
  bool endsWithEol = true;
  bool bom = false;
};

std::optional<Parsed> load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray data = file.readAll();
  Parsed p;
  if (data.startsWith(kBom)) {
    p.bom = true;
    data.remove(0, kBom.size());
  }
  // A single CRLF anywhere makes every line end CRLF when the file is written back.
  if (data.contains("\r\n")) p.eol = "\r\n";
  // Example: "a\nb\n" splits into "a", "b", "" and the empty last piece is dropped. "a\nb" keeps
  // both pieces and is written back without a final line end. Empty data leaves no lines.
  p.endsWithEol = data.isEmpty() || data.endsWith('\n');
  p.lines = data.split('\n');
  if (p.endsWithEol) p.lines.removeLast();  // the empty piece after the last line end
  for (auto& line : p.lines)
    if (line.endsWith('\r')) line.chop(1);
  return p;
}

// The section name when `line` is a header, nullopt otherwise.
std::optional<QString> sectionOf(const QByteArray& line) {
  const QByteArray t = line.trimmed();
  if (!t.startsWith('[')) return std::nullopt;
  const qsizetype close = t.indexOf(']');
  if (close < 0) return std::nullopt;
  // "[ Foo ] x" gives "Foo"; anything after the first ']' is ignored.
  return QString::fromUtf8(t.mid(1, close - 1)).trimmed();
}

bool isKeyLine(const QByteArray& line, const QString& key, QByteArray* value) {
  const QByteArray t = line.trimmed();
  // Lines starting with ';' or '#' never match, even when they contain key=.
  if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) return false;
  const qsizetype eq = t.indexOf('=');
  if (eq < 0) return false;
  if (QString::fromUtf8(t.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) != 0)
    return false;
  if (value) *value = t.mid(eq + 1).trimmed();
  return true;
}

bool same(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::optional<QString> readIniValue(const QString& path, const QString& section,
                                    const QString& key) {
  const auto p = load(path);
  if (!p) return std::nullopt;
  bool inSection = false;
  for (const auto& line : p->lines) {
    if (auto name = sectionOf(line)) {
      inSection = same(*name, section);
      continue;
    }
    QByteArray value;
    if (inSection && isKeyLine(line, key, &value)) {
      // Quotes are stripped only when they enclose the value at both ends; a lone '"' stays.
      if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
      return QString::fromUtf8(value);
    }
  }
  return std::nullopt;
}

bool writeIniValue(const QString& path, const QString& section, const QString& key,
                   const QString& value) {
  if (!QFileInfo(path).isFile()) return false;
  auto p = load(path);
  if (!p) return false;

  QString clean = value;
  clean.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  const QByteArray newValue = clean.toUtf8();

  qsizetype sectionStart = -1, lastInSection = -1, keyLine = -1;
  bool inSection = false;
  // The search stops at the first matching key, and at the next header after the wanted section,
  // so a repeat of the key or of the section further down is left untouched.
  for (qsizetype i = 0; i < p->lines.size() && keyLine < 0; ++i) {
    const auto& line = p->lines[i];
    if (auto name = sectionOf(line)) {
      if (inSection) break;  // the section ended without the key
      inSection = same(*name, section);
      if (inSection) sectionStart = lastInSection = i;
      continue;
    }
    if (!inSection) continue;
    // Blank lines are skipped here, so a new key lands after the section's last text and before
    // any blank lines that separate it from the next section.
    if (!line.trimmed().isEmpty()) lastInSection = i;
    if (isKeyLine(line, key, nullptr)) keyLine = i;
  }

  if (keyLine >= 0) {
    // Keep the key's own spelling and indentation; only the value changes.
    const QByteArray& line = p->lines[keyLine];
    // Example: "  Port = 80" becomes "  Port =8080"; the spacing after '=' is not kept.
    p->lines[keyLine] = line.left(line.indexOf('=') + 1) + newValue;
  } else if (sectionStart >= 0) {
    p->lines.insert(lastInSection + 1, key.toUtf8() + '=' + newValue);
  } else {
    // A blank line separates the new section from earlier text, unless the last line is already
    // blank.
    if (!p->lines.isEmpty() && !p->lines.last().trimmed().isEmpty()) p->lines.append(QByteArray());
    p->lines.append('[' + section.toUtf8() + ']');
    p->lines.append(key.toUtf8() + '=' + newValue);
    p->endsWithEol = true;
  }

  QByteArray out = p->bom ? kBom : QByteArray();
  out += p->lines.join(p->eol);
  if (p->endsWithEol && !p->lines.isEmpty()) out += p->eol;

  QSaveFile file(path);
  // When no temporary file can be made beside the target, the file is written directly instead.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(out) != out.size()) {
    file.cancelWriting();
    return false;
  }
  // The file on disk is replaced only here; until then the old content stays.
  return file.commit();
}

}  // namespace jx::plugin

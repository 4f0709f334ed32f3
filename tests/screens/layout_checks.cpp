// The layout checks: size hints against sizes, rectangles against rectangles. A widget's size
// hint under the style sheet is its text plus the style's padding and border, so a widget
// narrower than its hint cuts its text; that one rule serves buttons, labels, tabs, group
// boxes and date boxes alike.
#include "tests/screens/layout_checks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdlib>

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace jx::test {
namespace {

QString plain(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text.simplified();
}

// A widget the operator reads or works: its inner parts (the line edit of a date box, the
// scroll buttons of a tab bar, a grid's cell editor) belong to it and are not checked apart.
bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w) ||
         qobject_cast<const QCalendarWidget*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QSlider*>(w) || qobject_cast<const QProgressBar*>(w) ||
         qobject_cast<const QScrollBar*>(w);
}

// Inside another control (its own parts), or inside a menu.
bool partOfAnother(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (isControl(p) || qobject_cast<const QMenu*>(p)) return true;
  return false;
}

// `w`'s rectangle in `window`, cut to what its ancestors let show.
QRect shownRect(const QWidget* w, const QWidget* window) {
  QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
  return r;
}

// Inside a scroll area, where being cut is how the area works.
bool inScrollArea(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QScrollArea*>(p)) return true;
  return false;
}

// A panel folded to a pixel's width (CollapseBar) is put away, and all that lies in it.
bool shown(const QWidget* w) {
  if (!w->isVisible()) return false;
  for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (p->width() <= 1 || p->height() <= 1) return false;
  return true;
}

// The widths a text needs and has: text cut when the hint is wider than the widget.
void checkHint(QStringList& out, const QWidget* w, const QSize& need, const char* what) {
  if (need.width() > w->width() + 1)
    out << QStringLiteral("%1 %2: needs %3 px wide, has %4").arg(describe(w), what).arg(need.width()).arg(w->width());
  else if (need.height() > w->height() + 1)
    out << QStringLiteral("%1 %2: needs %3 px high, has %4").arg(describe(w), what).arg(need.height()).arg(w->height());
}

// A tool button whose arrow drops a menu keeps its text clear of the arrow: a copy of the button
// drawn with its text and without it differs nowhere in the arrow's part.
void checkMenuArrow(QStringList& out, QToolButton* tool) {
  if (!tool->menu() || tool->popupMode() != QToolButton::MenuButtonPopup || plain(tool->text()).isEmpty()) return;
  QToolButton probe(tool->parentWidget());  // under the same style sheet
  probe.setObjectName(tool->objectName());
  probe.setToolButtonStyle(tool->toolButtonStyle());
  probe.setAutoRaise(tool->autoRaise());
  probe.setMenu(tool->menu());
  probe.setPopupMode(tool->popupMode());
  probe.setText(tool->text());
  probe.ensurePolished();
  probe.resize(tool->size());
  const QImage with = probe.grab().toImage();
  probe.setText(QString());
  const QImage without = probe.grab().toImage();
  QStyleOptionToolButton opt;
  opt.initFrom(&probe);
  opt.rect = probe.rect();
  opt.features = QStyleOptionToolButton::MenuButtonPopup | QStyleOptionToolButton::HasMenu;
  opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
  const QRect arrow =
      probe.style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, &probe) & probe.rect();
  if (with.size() != without.size()) return;
  const qreal scale = with.width() / qreal(std::max(1, probe.width()));
  const QRect inImage((QPointF(arrow.topLeft()) * scale).toPoint(), (QSizeF(arrow.size()) * scale).toSize());
  for (int y = inImage.top(); y <= inImage.bottom(); ++y)
    for (int x = inImage.left(); x <= inImage.right(); ++x)
      if (with.valid(x, y) && with.pixel(x, y) != without.pixel(x, y)) {
        out << QStringLiteral("%1 text under its menu arrow (the arrow's part from %2 px of %3)")
                   .arg(describe(tool))
                   .arg(arrow.left())
                   .arg(tool->width());
        return;
      }
}

void checkText(QStringList& out, QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    auto* tool = qobject_cast<QToolButton*>(b);
    if (plain(b->text()).isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) return;
    if (tool) checkMenuArrow(out, tool);
    checkHint(out, b, b->sizeHint(), "text cut");
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    if (plain(l->text()).isEmpty()) return;
    if (l->wordWrap()) {
      const int need = l->heightForWidth(l->width());
      if (need > l->height() + 1)
        out << QStringLiteral("%1 text cut: needs %2 px high, has %3").arg(describe(l)).arg(need).arg(l->height());
    } else {
      checkHint(out, l, l->minimumSizeHint().expandedTo(l->sizeHint()), "text cut");
    }
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    checkHint(out, g, g->minimumSizeHint(), "title or contents cut");
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    // Tabs that do not fit are squeezed and elided, or hidden behind scroll buttons.
    int need = 0;
    QStringList texts;
    for (int i = 0; i < t->count(); ++i)
      if (t->isTabVisible(i)) {
        need += t->tabRect(i).width();
        texts << t->tabText(i);
      }
    const QSize hint = t->sizeHint();
    const bool horizontal = t->shape() == QTabBar::RoundedNorth || t->shape() == QTabBar::RoundedSouth ||
                            t->shape() == QTabBar::TriangularNorth || t->shape() == QTabBar::TriangularSouth;
    if (horizontal && (hint.width() > t->width() + 1 || need > t->width() + 1))
      out << QStringLiteral("QTabBar「%1」 tabs cut: need %2 px, have %3")
                 .arg(texts.join(QLatin1Char('|')))
                 .arg(qMax(hint.width(), need))
                 .arg(t->width());
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // The hint an empty box shows ("请输入编号或手机号") is read whole or not at all.
    if (!e->text().isEmpty() || e->placeholderText().isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e) - e->textMargins();
    const int need = e->fontMetrics().horizontalAdvance(e->placeholderText()) + 4;  // the box's 2-pixel side margins
    if (need > r.width() + 1)
      out << QStringLiteral("%1 hint cut: needs %2 px, has %3").arg(describe(e)).arg(need).arg(r.width());
  } else if (auto* cal = qobject_cast<QCalendarWidget*>(w)) {
    checkHint(out, cal, cal->minimumSizeHint(), "weeks cut");
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
    checkHint(out, s, s->minimumSizeHint(), "value cut");
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    if (c->isEditable() || c->currentText().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = false;
    opt.currentText = c->currentText();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const int need = c->fontMetrics().horizontalAdvance(c->currentText());
    if (need > field.width() + 1)
      out << QStringLiteral("%1 text cut: needs %2 px, has %3").arg(describe(c)).arg(need).arg(field.width());
  }
}

// A grid the operator types into shows its input columns and `lines` lines; a list `rows` rows.
void checkView(QStringList& out, QAbstractItemView* v, const ScreenLimits& limits) {
  QAbstractItemModel* m = v->model();
  if (!m) return;
  auto* table = qobject_cast<QTableView*>(v);
  auto* tree = qobject_cast<QTreeView*>(v);
  QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
  QList<int> editable;
  if (v->editTriggers() != QAbstractItemView::NoEditTriggers && m->rowCount() > 0)
    for (int c = 0; c < m->columnCount(); ++c)
      if ((m->flags(m->index(0, c)) & Qt::ItemIsEditable) && !(header && header->isSectionHidden(c))) editable << c;
  int rowHeight = v->sizeHintForRow(0);
  if (table) rowHeight = m->rowCount() > 0 ? table->rowHeight(0) : table->verticalHeader()->defaultSectionSize();
  // No rows yet: a row of the default delegate is a line of its font.
  if (rowHeight <= 0) rowHeight = v->fontMetrics().height();
  const int rows = v->viewport()->height() / rowHeight;
  const int least = editable.isEmpty() ? limits.listRows : limits.gridLines;
  if (rows < least)
    out << QStringLiteral("%1 shows %2 %3 without scrolling, fewer than %4 (%5 px high, %6 px a row)")
               .arg(describe(v))
               .arg(rows)
               .arg(editable.isEmpty() ? QStringLiteral("rows") : QStringLiteral("lines"))
               .arg(least)
               .arg(v->viewport()->height())
               .arg(rowHeight);
  if (!header) return;
  QStringList hidden;
  for (int c : editable)
    if (header->sectionPosition(c) + header->sectionSize(c) > v->viewport()->width() + 1)
      hidden << m->headerData(c, Qt::Horizontal).toString();
  if (!hidden.isEmpty())
    out << QStringLiteral("%1 hides its input columns %2 (viewport %3 px wide)")
               .arg(describe(v), hidden.join(QLatin1Char('|')))
               .arg(v->viewport()->width());
}

// The columns an operator reads a list by, by the window that holds the list: a list whose
// header has every caption of an entry shows them all whole without scrolling, a long name
// giving way before them. Document and template numbers and their times, prices and stock
// beside the products to pick, amounts in a voucher's lines, totals and the last contact beside
// debtors.
struct ReadColumns {
  const char* window;  // the class of the window or docked page
  QStringList captions;
};
const std::vector<ReadColumns>& readColumns() {
  static const std::vector<ReadColumns> table = {
      {"TJShangPinXiaoFeiGuanLi", {"单价", "库存"}},
      {"TJShangPinTuiHuoGuanLi", {"单价", "库存"}},
      {"TJChanPinRuKuGuanLi", {"进价", "库存"}},
      {"TJChanPinDiaoBoGuanL", {"进价", "库存"}},
      {"TJGongSiKuCunPanDian", {"进价", "库存"}},
      {"TJKuCunBianDongQingKuang", {"单号", "类型", "数量", "总价", "操作员", "发生时间"}},
      {"TJKuCunBianDongQingKuang", {"数量", "单价", "合计"}},
      {"TJChanPinCiaoBoQingDan", {"数量", "价格", "合计"}},
      {"TJXiaoFeiGuaDanGuanLi", {"数量", "价格", "合计"}},
      {"TJGongZiMoBanGuanLi", {"编号", "更新时间"}},
      {"TJYuanGognYeWuDuiZhang", {"单号", "业务总额", "提成金额", "发生时间"}},
      {"TJChanPinXinXiGuanLi", {"编号", "单价", "说明"}},
      {"TJHuiYuanQianKuanJieSuan", {"欠款总额", "最近联系时间"}},
      {"TJHuiYuanQianKuanJieSuan", {"金额", "约定还款", "发生时间"}},
      {"TJJiFenBianDongJiLu", {"积分", "发生时间"}},
      {"TJGongSiKuCunGuanLi", {"编号", "库存数量", "更改时间"}},
      {"TJKuCunChanPinYuJing", {"编号", "库存数量", "预警数量", "预警时间"}},
      {"TJJiFenLiPinDuiHuan", {"积分", "库存"}},
  };
  return table;
}

// A widget's own class name: from its type, as a window without Q_OBJECT names its base's.
QString className(const QWidget* w) {
  QString mangled = QString::fromLatin1(typeid(*w).name());  // "N2jx4test5ClassE" or "9TJWindow"
  if (mangled.endsWith(QLatin1Char('E'))) mangled.chop(1);
    // The last length-prefixed name: its digits are the length of what follows.
  QString name;
  for (qsizetype at = 0; at < mangled.size();) {
    if (!mangled.at(at).isDigit()) { ++at; continue; }
    qsizetype end = at;
    while (end < mangled.size() && mangled.at(end).isDigit()) ++end;
    const int length = mangled.mid(at, end - at).toInt();
    if (length <= 0 || end + length > mangled.size()) break;
    name = mangled.mid(end, length);
    at = end + length;
  }
  return name.isEmpty() ? QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1) : name;
}

// The class names from `w` up to its window.
QStringList classesUp(const QWidget* w) {
  QStringList out;
  for (const QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) out << className(p);
  return out;
}

void checkReadColumns(QStringList& out, QAbstractItemView* v) {
  auto* table = qobject_cast<QTableView*>(v);
  auto* tree = qobject_cast<QTreeView*>(v);
  QHeaderView* header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
  QAbstractItemModel* m = v->model();
  if (!header || !m) return;
  QHash<QString, int> columns;
  for (int c = 0; c < m->columnCount(); ++c) columns.insert(m->headerData(c, Qt::Horizontal).toString().trimmed(), c);
  const QStringList classes = classesUp(v);
  for (const ReadColumns& entry : readColumns()) {
    if (!classes.contains(QString::fromLatin1(entry.window))) continue;
    if (std::any_of(entry.captions.begin(), entry.captions.end(), [&](const QString& c) { return !columns.contains(c); }))
      continue;
    QStringList hidden;
    for (const QString& caption : entry.captions) {
      const int c = columns.value(caption);
      if (header->isSectionHidden(c) || header->sectionPosition(c) + header->sectionSize(c) > v->viewport()->width() + 1) {
        hidden << caption;
        continue;
      }
      // In view, and wide enough for what it shows (a time cut in half is not read either).
      for (int r = 0; r < std::min(m->rowCount(), 50); ++r) {
        const QString text = m->data(m->index(r, c)).toString();
        if (v->fontMetrics().horizontalAdvance(text) + 4 > header->sectionSize(c)) {
          hidden << caption + QStringLiteral("「") + text + QStringLiteral("」cut");
          break;
        }
      }
    }
    if (!hidden.isEmpty())
      out << QStringLiteral("%1 in %2 hides the columns read before choosing: %3 (viewport %4 px wide)")
                 .arg(describe(v), QString::fromLatin1(entry.window), hidden.join(QLatin1Char('|')))
                 .arg(v->viewport()->width());
  }
}

// A list's columns share its width as the kit's fitColumns says: no column's text is cut, nor a
// column put behind the list's edge, while another column keeps room its caption and texts
// leave empty; and where long texts are cut, they give way together: none is squeezed to its
// caption (a remark down to "很…") while another keeps much more of its own.
void checkColumnRoom(QStringList& out, QAbstractItemView* v) {
  auto* tree = qobject_cast<QTreeView*>(v);
  QAbstractItemModel* m = v->model();
  if (!tree || !m || !v->inherits("jx::kit::ListView")) return;
  QHeaderView* header = tree->header();
  const QFontMetrics fm = v->fontMetrics();
  const int rows = std::min(m->rowCount(), 50);
  QString cut, roomy, squeezed, spared;
  int most = 0, squeezedSize = 0, sparedSize = 0;
  for (int c = 0; c < m->columnCount(); ++c) {
    if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
    const QString caption = m->headerData(c, Qt::Horizontal).toString().trimmed();
    QString longest;
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
      const QString text = m->data(m->index(r, c)).toString();
      if (fm.horizontalAdvance(text) > widest) widest = fm.horizontalAdvance(text), longest = text;
    }
    const int size = header->sectionSize(c);
    const bool textCut = widest > 0 && widest + 4 > size;
    if (cut.isEmpty() && header->sectionPosition(c) + size > v->viewport()->width() + 1)
      cut = QStringLiteral("「%1」 behind the list's edge").arg(caption);
    else if (cut.isEmpty() && textCut)
      cut = QStringLiteral("「%1」 cut (「%2」 in %3 px)").arg(caption, longest).arg(size);
    // Room over what the caption and the widest text with its margins need (the kit's 12 px).
    const int empty = caption.isEmpty() ? 0 : size - std::max(header->sectionSizeHint(c), widest > 0 ? widest + 12 : 0);
    if (empty > most) most = empty, roomy = caption;
    if (textCut && size <= header->sectionSizeHint(c) + 8 && squeezed.isEmpty()) squeezed = caption, squeezedSize = size;
    if (textCut && size > sparedSize) spared = caption, sparedSize = size;
  }
  if (!cut.isEmpty() && most > 8)
    out << QStringLiteral("%1: %2 while 「%3」 keeps %4 px empty").arg(describe(v), cut, roomy).arg(most);
  if (!squeezed.isEmpty() && sparedSize >= squeezedSize + 100)
    out << QStringLiteral("%1: 「%2」 squeezed to its caption (%3 px) while 「%4」 keeps %5 px of its cut text")
               .arg(describe(v), squeezed)
               .arg(squeezedSize)
               .arg(spared)
               .arg(sparedSize);
}

// A disabled popup item must look disabled: an item of the window's first popup is drawn
// both ways, under the same style sheet as the popup, and the two pictures compared.
void checkPopupItems(QStringList& out, QWidget* window) {
  for (QMenu* menu : window->findChildren<QMenu*>()) {
    QAction* sample = nullptr;
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && !a->text().isEmpty()) {
        sample = a;
        break;
      }
    if (!sample || !menu->parentWidget()) continue;
    QMenu probe(menu->parentWidget());
    probe.setObjectName(menu->objectName());
    QAction* on = probe.addAction(sample->text());
    QAction* off = probe.addAction(sample->text());
    off->setEnabled(false);
    probe.ensurePolished();
    probe.adjustSize();
    const QImage picture = probe.grab().toImage();
    const QRect a = probe.actionGeometry(on), b = probe.actionGeometry(off);
    if (a.size() == b.size() && picture.copy(a) == picture.copy(b))
      out << QStringLiteral("popup %1 draws a disabled item as an enabled one (「%2」)").arg(describe(menu), plain(sample->text()));
    return;  // one popup tells the style the window's popups are drawn in
  }
}

// A tree of records the operator picks from or edits (the id/pid trees of categories,
// departments, regions) holds no current node until one is chosen: the commands on "the node"
// would act on one nobody chose.
void checkTrees(QStringList& out, QWidget* window) {
  for (QTreeWidget* t : window->findChildren<QTreeWidget*>()) {
    if (!shown(t) || t->window() != window || !t->inherits("jx::kit::IdTreeView")) continue;
    QTreeWidgetItem* current = t->currentItem();
    if (current && t->selectedItems().isEmpty())
      out << QStringLiteral("%1 has the node 「%2」 current while none is chosen").arg(describe(t), current->text(0).trimmed());
  }
}

// Windows placed centred on the screen or on the window that opens them (message boxes, the
// login, the checkout, choosers and fixed dialogs).
const QStringList kCentred = {"QMessageBox", "TitledMessageBox", "TTDengLu", "TJXiTongJiBenPeiZhi", "TFFuWuPeiZhi",
                              "TJXGuanYu", "TJFuFeiZhaoLing", "TJMiMaYanZheng", "TJChanPinLeiBieGuanLi",
                              "TJChanPinXiangXiXinXi", "TJGongXiXinXiXuanZe", "TJGongSiYuanGongXuanZe",
                              "TJShangJiaZiLiaoXuanZe", "TJYuanGongJiangFaGuinLi", "TJGongZiMoBanGuanLi",
                              "TJGongZiXiangMuXiangXi", "TJGongZiFaFangXiangXi", "ReportPreviewDialog"};

// The class a window is known by: its own, or that of the one window of ours it holds (a
// counter form in a plain dialog).
QString windowClass(const QWidget* window) {
  const QString own = className(window);
  if (own != QLatin1String("QDialog")) return own;
  for (const QObject* o : window->children())
    if (auto* w = qobject_cast<const QWidget*>(o); w && !w->isWindow()) return className(w);
  return own;
}

void checkPlace(QStringList& out, QWidget* window, const ScreenLimits& limits) {
  if (!window->isWindow()) return;
  // The screen a window may use (the task bar at its foot left out), the title bar included.
  const QRect area(QPoint(0, 0), QSize(limits.screen.width(), limits.screen.height() - limits.panel));
  const QRect framed = window->geometry().adjusted(0, -limits.titleBar, 0, 0);
  if (!area.contains(framed))
    out << QStringLiteral("window at %1,%2 (%3x%4 with its title bar) lies off the screen's %5x%6")
               .arg(framed.x())
               .arg(framed.y())
               .arg(framed.width())
               .arg(framed.height())
               .arg(area.width())
               .arg(area.height());
  const QString cls = windowClass(window);
  if (!kCentred.contains(cls)) return;
  // Centred on the window that opened it or on the screen; one pushed back onto the screen
  // at an edge counts as centred.
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  const QPoint centre = framed.center();
  const auto near = [&](QPoint c) { return std::abs(centre.x() - c.x()) <= 16 && std::abs(centre.y() - c.y()) <= limits.titleBar + 2; };
  const bool atEdge = framed.left() <= area.left() || framed.top() <= area.top() || framed.right() >= area.right() ||
                      framed.bottom() >= area.bottom();
  const QRect ownerFramed = owner ? owner->geometry().adjusted(0, -limits.titleBar, 0, 0) : QRect();
  if (!near(area.center()) && !(owner && near(ownerFramed.center())) && !atEdge)
    out << QStringLiteral("%1 is not centred: at %2,%3, its centre %4,%5 (the screen's %6,%7)")
               .arg(cls)
               .arg(framed.x())
               .arg(framed.y())
               .arg(centre.x())
               .arg(centre.y())
               .arg(area.center().x())
               .arg(area.center().y());
}

bool isWindowRootTitle(const QString& title) {
  return title.trimmed().isEmpty() || title == QApplication::applicationName() ||
         title == QApplication::applicationDisplayName();
}

}  // namespace

QString describe(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  else if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
  else if (auto* e = qobject_cast<const QLineEdit*>(w)) text = e->placeholderText();
  else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) text = s->text();
  else if (auto* v = qobject_cast<const QAbstractItemView*>(w); v && v->model() && v->model()->columnCount() > 0) {
    QStringList heads;
    for (int c = 0; c < v->model()->columnCount() && heads.size() < 4; ++c) {
      const QString h = v->model()->headerData(c, Qt::Horizontal).toString().trimmed();
      if (!h.isEmpty()) heads << h;
    }
    text = heads.join(QLatin1Char('|'));
  }
  text = plain(text);
  if (text.size() > 24) text = text.left(24) + QStringLiteral("…");
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
  if (!text.isEmpty()) name += QStringLiteral("「%1」").arg(text);
  return name;
}

QStringList layoutFaults(QWidget* window, const ScreenLimits& limits) {
  QStringList out;
  window->ensurePolished();

  // The window on the screen, and its title in the title bar.
  const QSize room = limits.client();
  // What the window has, or needs when its contents ask for more than it was given.
  const QSize size = window->size().expandedTo(window->minimumSize()).expandedTo(window->minimumSizeHint());
  if (size.width() > room.width() || size.height() > room.height())
    out << QStringLiteral("window %1x%2 does not fit the screen's %3x%4 (after the task bar and title bar)")
               .arg(size.width())
               .arg(size.height())
               .arg(room.width())
               .arg(room.height());
  const QString title = window->windowTitle();
  if (isWindowRootTitle(title)) {
    out << QStringLiteral("window has no title of its own (\"%1\")").arg(title);
  } else {
    const int need = window->fontMetrics().horizontalAdvance(title) + limits.titleButtons;
    if (need > window->width())
      out << QStringLiteral("title \"%1\" is cut: needs %2 px with the title bar's buttons, window is %3")
                 .arg(title)
                 .arg(need)
                 .arg(window->width());
  }

  checkPlace(out, window, limits);
  checkPopupItems(out, window);
  checkTrees(out, window);

  // Every control and box that shows, with where it shows.
  struct Item {
    QWidget* w;
    QRect r;
  };
  std::vector<Item> items;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!shown(w) || w->window() != window || partOfAnother(w, window)) continue;
    if (qobject_cast<QHeaderView*>(w) || qobject_cast<QScrollBar*>(w)) continue;
    if (w->layout() && !inScrollArea(w, window)) {
      const QSize least = w->layout()->totalMinimumSize();
      if (least.width() > w->width() + 1 || least.height() > w->height() + 1)
        out << QStringLiteral("%1 is squeezed: its contents need %2x%3, it has %4x%5")
                   .arg(describe(w))
                   .arg(least.width())
                   .arg(least.height())
                   .arg(w->width())
                   .arg(w->height());
    }
    const bool box = qobject_cast<QGroupBox*>(w) || qobject_cast<QTabWidget*>(w);
    if (!isControl(w) && !box) continue;
    if (auto* l = qobject_cast<QLabel*>(w); l && plain(l->text()).isEmpty() && l->pixmap().isNull()) continue;
    checkText(out, w);
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
      checkView(out, v, limits);
      checkReadColumns(out, v);
      checkColumnRoom(out, v);
    }
    const QRect r = shownRect(w, window);
    const QRect whole(w->mapTo(window, QPoint(0, 0)), w->size());
    if (r != whole && !r.isEmpty() && !inScrollArea(w, window))
      out << QStringLiteral("%1 is cut by its container: %2x%3 of %4x%5 show")
                 .arg(describe(w))
                 .arg(r.width())
                 .arg(r.height())
                 .arg(whole.width())
                 .arg(whole.height());
    if (r.isEmpty() && !inScrollArea(w, window))
      out << QStringLiteral("%1 lies outside its container, out of sight").arg(describe(w));
    if (!r.isEmpty()) items.push_back({w, r});
  }

  // Nothing lies over anything else (a box holds its own controls), but a panel laid over the
  // window on purpose while it is open (a tree to choose from) covers what is under it.
  const auto overlay = [window](const QWidget* w) -> const QWidget* {
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
      if (p->inherits("jx::kit::TreePanel")) return p;
    return nullptr;
  };
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j) {
      const Item& a = items[i];
      const Item& b = items[j];
      if (a.w->isAncestorOf(b.w) || b.w->isAncestorOf(a.w)) continue;
      if (overlay(a.w) != overlay(b.w)) continue;
      const QRect both = a.r & b.r;
      if (both.width() > 1 && both.height() > 1)
        out << QStringLiteral("%1 and %2 overlap by %3x%4").arg(describe(a.w), describe(b.w)).arg(both.width()).arg(both.height());
    }
  out.removeDuplicates();
  return out;
}

}  // namespace jx::test

// See list_window.h.
#include "kit/lists/list_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "kit/texts.h"
#include "platform/ui/window_setup.h"
#include "kit/client_context.h"
#include "kit/first_show.h"
#include "kit/inputs.h"
#include "platform/ui/services.h"

namespace jx::kit {

namespace {

// The handle of a splitter with panes under the list, made the panes' fold bar: a click (a
// press and release without a drag) runs `toggle`; its glyph says which way the panes go.
class FoldHandle final : public QSplitterHandle {
 public:
  FoldHandle(QSplitter* parent, std::function<void()> toggle)
      : QSplitterHandle(Qt::Vertical, parent), toggle_(std::move(toggle)) {
    setCursor(Qt::PointingHandCursor);
  }
  bool folded() const { return splitter()->sizes().value(1) == 0; }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    pressed_ = e->position().toPoint();
    QSplitterHandle::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QSplitterHandle::mouseReleaseEvent(e);
    if ((e->position().toPoint() - pressed_).manhattanLength() < 3) {
      toggle_();
      update();
    }
  }
  void paintEvent(QPaintEvent* e) override {
    QSplitterHandle::paintEvent(e);
    QPainter p(this);
    const QPixmap glyph(folded() ? QStringLiteral("./images/上.bmp") : QStringLiteral("./images/下.bmp"));
    if (!glyph.isNull()) {
      const QPixmap g = glyph.scaledToHeight(height(), Qt::SmoothTransformation);
      p.drawPixmap((width() - g.width()) / 2, 0, g);
    } else {
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(rect(), Qt::AlignCenter, folded() ? QStringLiteral("▴") : QStringLiteral("▾"));
    }
  }

 private:
  std::function<void()> toggle_;
  QPoint pressed_;
};

// The panes beside a list given their width once the splitter first has its own (a docked
// page is laid out after its first show).
class PanesWidth final : public QObject {
 public:
  PanesWidth(QSplitter* split, int width) : QObject(split), split_(split), width_(width) { split->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize && split_->width() > width_) {
      const int all = split_->sizes().value(0) + split_->sizes().value(1);
      split_->setSizes({all - width_, width_});
      split_->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QSplitter* split_;
  int width_;
};

class FoldSplitter final : public QSplitter {
 public:
  explicit FoldSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) {}
  std::function<void()> toggle;

 protected:
  QSplitterHandle* createHandle() override { return new FoldHandle(this, [this] { if (toggle) toggle(); }); }
};

}  // namespace

ListWindow::ListWindow(ClientContext& ctx, ListWindowSetup setup, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);
  const QString name = setup.list.windowName;
  if (setup.enterMovesOn) jx::ui::installEnterAsTab(this);

  // Data and widgets
  list_ = new jx::kit::PagedList(std::move(setup.list), ctx_.connection(), this, ctx_, this);
  if (setup.query) query_ = new QueryPanel(std::move(*setup.query), ctx_, this);
  if (!setup.noteColumn.isEmpty()) {
    note_ = new QLineEdit(this);
    note_->setReadOnly(true);
    list_->insertBelowList(note_);
  }
  if (!setup.related.empty())
    related_ = new RelatedPanes(*list_, std::move(setup.related), setup.relatedDelayMs, this);

  // Connections
  if (query_) {
    connect(query_, &QueryPanel::starting, this, [this] {
      ctx_.goData();
      list_->JinYongAnNiu();
    });
    connect(query_, &QueryPanel::queried, this, &ListWindow::runQuery);
    connect(list_, &jx::kit::PagedList::starting, query_, &QueryPanel::loadTrees);
  }
  if (note_) {
    connect(list_, &jx::kit::PagedList::rowSelected, this,
            [this, column = setup.noteColumn](int row) { showValue(note_, row >= 0 ? list_->cell(row, column) : QString()); });
  }

  // Layout
  right_ = new QVBoxLayout;
  right_->setContentsMargins(0, 0, 0, 0);
  right_->setSpacing(0);
  if (related_) {
    const bool fold = setup.relatedOpenHeight > 0 && !setup.relatedBeside;
    FoldSplitter* folding = fold ? new FoldSplitter(this) : nullptr;
    QSplitter* split = folding ? folding : new QSplitter(setup.relatedBeside ? Qt::Horizontal : Qt::Vertical, this);
    split->addWidget(list_);
    split->addWidget(related_);
    split->setChildrenCollapsible(false);
    if (folding) {
      // The handle between list and panes is the fold bar: a click folds the panes down to it
      // and opens them to their height again; dragged, it sizes them as any handle does.
      split->setHandleWidth(10);
      split->setCollapsible(1, true);
      folding->toggle = [split, open = setup.relatedOpenHeight] {
        const QList<int> sizes = split->sizes();
        const int all = sizes.value(0) + sizes.value(1);
        const bool folded = sizes.value(1) == 0;
        split->setSizes({folded ? all - open : all, folded ? open : 0});
      };
      relatedBar_ = split->handle(1);
    }
    // On a 768-pixel screen both the list and its panes keep eight rows.
    split_ = split;
    beside_ = setup.relatedBeside;
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    right_->addWidget(split, 1);
  } else {
    right_->addWidget(list_, 1);
  }
  all_ = new QHBoxLayout(this);
  all_->setContentsMargins(0, 0, 0, 0);
  all_->setSpacing(0);
  if (query_) {
    all_->addWidget(query_);
    all_->addWidget(new jx::kit::CollapseBar(query_, query_->expandedWidth(), this));
  }
  all_->addLayout(right_, 1);

  // Title
  setWindowTitle(name);
  // Once shown, polished: each side of the list's splitter (made here or by setBelowPanel) the
  // room its hint asks, scaled to what the splitter has (equal halves would leave one side short
  // of its eighth row while the other has room over).
  if (split_ && beside_ && setup.relatedWidth > 0) {
    split_->setStretchFactor(1, 0);  // a wider window widens the list; the panes keep their width
    new PanesWidth(split_, setup.relatedWidth);
    return;
  }
  onFirstShow(this, [this] {
    if (!split_) return;
    const QSize listHint = split_->widget(0)->sizeHint(), panesHint = split_->widget(1)->sizeHint();
    split_->setSizes(beside_ ? QList<int>{listHint.width(), panesHint.width()}
                             : QList<int>{listHint.height(), panesHint.height()});
  });
}

bool ListWindow::runQuery(const ListQuery& q) {
  return list_->run(q);
}

QMenu* ListWindow::contactMenu(const std::vector<std::pair<QString, std::function<void()>>>& items,
                               const QHash<QString, QString>& popupTexts) {
  auto* menu = new QMenu(this);
  for (const auto& [text, run] : items) connect(menu->addAction(text), &QAction::triggered, this, run);
  addToRowMenu(menu, QStringLiteral("联系"), popupTexts);
  return menu;
}

void ListWindow::setActions(std::vector<ListAction> actions) {
  actions_ = new ActionBar(*list_, std::move(actions), this);
  right_->insertWidget(0, actions_);
}

void ListWindow::setSidePanel(QWidget* panel, int expandedWidth) {
  panel->setParent(this);
  panel->setFixedWidth(expandedWidth);
  all_->insertWidget(0, panel);
  all_->insertWidget(1, new jx::kit::CollapseBar(panel, expandedWidth, this));
}

void ListWindow::setBelowPanel(QWidget* panel, bool wholeWidth) {
  auto* split = new QSplitter(Qt::Vertical, this);
  if (wholeWidth) {
    // The window's row (query panel, its bar, the list's side) becomes the splitter's top.
    auto* top = new QWidget(split);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    while (all_->count() > 0) {
      const int stretch = all_->stretch(0);
      QLayoutItem* item = all_->takeAt(0);
      if (QLayout* l = item->layout()) {
        row->addLayout(l, stretch);  // the item is the layout itself
      } else {
        if (QWidget* w = item->widget()) row->addWidget(w, stretch);
        delete item;
      }
    }
    all_->addWidget(split);
    split->addWidget(top);
  } else {
    delete right_->replaceWidget(list_, split);
    split->addWidget(list_);
  }
  split->addWidget(panel);
  split->setChildrenCollapsible(false);
  split_ = split;
  beside_ = false;
}

void ListWindow::addToRowMenu(QMenu* items, const QString& function, const QHash<QString, QString>& popupTexts) {
  QMenu* popup = actions_ ? actions_->popup() : nullptr;
  if (!popup) return;
  popup->addSeparator();
  const QString window = list_->setup().windowName;
  for (QAction* item : items->actions()) {
    QAction* entry = popup->addAction(popupTexts.value(item->text(), item->text()));
    list_->addRowAction(entry);
    connect(entry, &QAction::triggered, this, [this, item, window, function] {
      if (ctx_.functionGranted(window, function)) item->trigger();
    });
  }
}

void ListWindow::openLink(const std::optional<QUrl>& url, const QString& invalidText) {
  if (!url) {
    jx::ui::warning(this, jx::kit::kHello, invalidText);
    return;
  }
  ctx_.ui().openUrl(*url);
}

QToolButton* ListWindow::button(const QString& text) const { return actions_ ? actions_->button(text) : nullptr; }

QString ListWindow::selected(const QString& source) const {
  const int row = list_->selectedRow();
  return row < 0 ? QString() : list_->cell(row, source).trimmed();
}

}  // namespace jx::kit

// See query_panel.h.
#include "kit/lists/query_panel.h"

#include "kit/texts.h"
#include "platform/ui/window_setup.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/lists/lookup_text.h"
#include "kit/inputs.h"
#include "kit/trees/tree_editor.h"

namespace jx::kit {

namespace {

// Dates go into conditions and status texts in the same year-month-day form the date boxes
// display.
QString text(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The outcome carries no query, only the error and its title. The title is kHello except for the
// illegal-character warning.
QueryOutcome refusal(const QString& error, const QString& title = jx::kit::kHello) {
  QueryOutcome q;
  q.error = error;
  q.errorTitle = title;
  return q;
}

}  // namespace

// A single day never refuses: an equality on the date column bound as :d, with the day also given
// to the status text.
QueryOutcome dayQuery(const QueryPanelSetup& s, const QDate& day) {
  QueryOutcome q;
  q.query.condition = Condition{s.dateColumn + QStringLiteral("=:d"), {{QStringLiteral("d"), text(day)}}};
  q.query.status = statusFrom(s.dayStatus, {{QStringLiteral("day"), text(day)}});
  q.query.failText = s.dateFailText;
  return q;
}

QueryOutcome rangeQuery(const QueryPanelSetup& s, const QDate& from, const QDate& to) {
  // The limit is checked first. daysTo is negative for a reversed range, so such a range passes
  // here and is then refused by the order check. With a limit of 31, 1 Jan to 1 Mar (59 days) is
  // refused. A limit of 0 or below means no limit.
  if (s.maxRangeDays > 0 && from.daysTo(to) > s.maxRangeDays)
    return refusal(QStringLiteral("查询日期最多为%1天").arg(s.maxRangeDays));
  if (from > to) return refusal(QStringLiteral("您输入的开始日期大于结束日期"));
  QueryOutcome q;
  // Both ends are inclusive, through >= and <=.
  q.query.condition = Condition{s.dateColumn + QStringLiteral(">=:d1 and ") + s.dateColumn + QStringLiteral("<=:d2"),
                                {{QStringLiteral("d1"), text(from)}, {QStringLiteral("d2"), text(to)}}};
  q.query.status = statusFrom(s.rangeStatus, {{QStringLiteral("from"), text(from)}, {QStringLiteral("to"), text(to)}});
  q.query.failText = s.dateFailText;
  return q;
}

// A default outcome means the text may be used. Empty text is refused unless emptyListsAll, and
// each refused character is looked for in the trimmed text.
QueryOutcome checkTyped(const QueryPanelSetup& s, const QString& typed) {
  const QString t = typed.trimmed();
  if (t.isEmpty() && !s.emptyListsAll) return refusal(s.emptyText);
  for (QChar c : s.refusedCharacters)
    if (t.contains(c)) return refusal(QStringLiteral("输入有非法字符"), QStringLiteral("警告"));
  return {};
}

QueryOutcome textQuery(const QueryPanelSetup& s, bool exact, int choice, const QString& typed) {
  if (QueryOutcome refused = checkTyped(s, typed); refused.refused()) return refused;
  const QString t = typed.trimmed();
  const auto& choices = exact ? s.exact : s.fuzzy;
  // The index is checked against the list for the current mode, exact or fuzzy, because the two
  // lists can differ in length.
  if (choice < 0 || choice >= static_cast<int>(choices.size())) return refusal(QStringLiteral("请选择查询条件"));
  // Empty text gets this far only with emptyListsAll. The query then has no condition, so every
  // row is listed.
  if (t.isEmpty()) {
    QueryOutcome all;
    all.query.status = statusFrom(exact ? s.exactStatus : s.fuzzyStatus);
    all.query.failText = s.textFailText;
    return all;
  }
  QStringList tests;
  for (const QString& column : choices[choice].columns)
    tests << (exact ? column + QStringLiteral("=:t") : likeTest(column, QStringLiteral("t")));
  QString where = tests.join(QStringLiteral(" or "));
  // The parentheses keep a later " and " from andAlso applying to the whole group: "(A=:t or
  // B=:t)" rather than binding only to B.
  if (tests.size() > 1) where = QLatin1Char('(') + where + QLatin1Char(')');
  QueryOutcome q;
  q.query.condition = Condition{where, {{QStringLiteral("t"), exact ? t : likeLiteral(t)}}};
  q.query.status = statusFrom(exact ? s.exactStatus : s.fuzzyStatus);
  q.query.failText = s.textFailText;
  return q;
}

QueryPanel::QueryPanel(QueryPanelSetup setup, ClientContext& context, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), context_(context) {
  // Widgets: the first page, the form's own page, the trees
  PageControl1 = new QTabWidget(this);
  // Every tab whole: the panel widens to its tabs (CollapseBar) instead of hiding some behind
  // scroll arrows or eliding their captions.
  PageControl1->setUsesScrollButtons(false);
  PageControl1->setElideMode(Qt::ElideNone);
  // Tabs are built in order: first page, the optional form page, then the trees last. The
  // tab-change handler below depends on the trees being the last tabs.
  PageControl1->addTab(buildFirstPage(), setup_.tabCaption);
  // A form placed as a group lives inside the first page, built by buildFirstPage. Any other
  // placement gets its own tab, at index 0 and selected when in front, otherwise at index 1.
  if (setup_.form && setup_.form->place != QueryForm::Place::Group) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(buildForm(page));
    v->addStretch(1);
    const bool front = setup_.form->place == QueryForm::Place::PageInFront;
    PageControl1->insertTab(front ? 0 : 1, page, setup_.form->caption);
    if (front) PageControl1->setCurrentIndex(0);
  }
  for (size_t i = 0; i < setup_.trees.size(); ++i) buildTree(static_cast<int>(i));
  // The tab bar is hidden only for a lone tab without a caption.
  PageControl1->tabBar()->setVisible(!setup_.tabCaption.isEmpty() || PageControl1->count() > 1);

  // Connections: the pages' own are made where they are built
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    // The trees are the last tabs, so index minus the other tabs gives the tree number. With 4
    // tabs and 2 trees, index 2 is tree 0 and index 1 gives -1, which is ignored.
    const int i = index - (PageControl1->count() - static_cast<int>(trees_.size()));
    if (i < 0 || i >= static_cast<int>(trees_.size())) return;
    const TreePage& page = setup_.trees[i];
    if (page.loadWhenShown) loadTree(i);
    // The empty warning is checked after any load, so it reflects the tree as just filled.
    if (!page.emptyWarning.isEmpty() && trees_[i]->topLevelItemCount() == 0) jx::ui::warning(this, jx::kit::kHello, page.emptyWarning);
  });

  // Layout
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(PageControl1);
}

QWidget* QueryPanel::buildFirstPage() {
  // Widgets: the dates (a calendar, shown or not), the text query or the quick search, the
  // fixed choice; each only when the description asks for it.
  auto* page = new QWidget;
  // dates stays null without a date column. start and end then never get a parent and are deleted
  // at the end.
  QWidget* dates = nullptr;
  auto* start = new QHBoxLayout;
  auto* end = new QHBoxLayout;
  if (!setup_.dateColumn.isEmpty()) {
    MonthCalendar1 = new QCalendarWidget(page);
    MonthCalendar1->setGridVisible(false);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar exists whenever there is a date column but is shown only with setup_.calendar;
    // expandedWidth and the layout test both.
    MonthCalendar1->setVisible(setup_.calendar);
    const QDate today = jx::ui::now().date();
    MonthCalendar1->setSelectedDate(today);
    DateTimePicker1 = new QDateEdit(today, page);
    DateTimePicker2 = new QDateEdit(today, page);
    for (QDateEdit* e : {DateTimePicker1, DateTimePicker2}) {
      e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
      e->setCalendarPopup(true);
    }
    Button1 = new QPushButton(QStringLiteral("查询"), page);
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &QueryPanel::MonthCalendar1Click);
    connect(Button1, &QPushButton::clicked, this, &QueryPanel::Button1Click);
    // Without a caption, the date rows go straight into the page's own layout rather than into a
    // group box.
    dates = setup_.dateCaption.isEmpty() ? page : new QGroupBox(setup_.dateCaption, page);
    start->addWidget(new QLabel(setup_.fromLabel, dates));
    start->addWidget(DateTimePicker1, 1);
    end->addWidget(new QLabel(setup_.toLabel, dates));
    end->addWidget(DateTimePicker2, 1);
    end->addWidget(Button1);
  }
  QGroupBox* text = nullptr;
  // A quick search replaces the text query: no radio buttons and no ComboBox1 are made, so
  // Button2Click takes its quick branch.
  if (setup_.quick) {
    text = new QGroupBox(setup_.quick->caption, page);
    Edit1 = new QLineEdit(text);
    Edit1->setPlaceholderText(setup_.quick->hint);
    Edit1->setToolTip(setup_.quick->toolTip);
    Button2 = new QPushButton(QStringLiteral("查询"), text);
    auto* row = new QHBoxLayout(text);
    row->addWidget(Edit1, 1);
    row->addWidget(Button2);
  } else if (!setup_.fuzzy.empty() || !setup_.exact.empty()) {
    text = new QGroupBox(setup_.textCaption, page);
    if (!setup_.exact.empty()) {
      RadioButton1 = new QRadioButton(QStringLiteral("精确查询"), text);
      RadioButton2 = new QRadioButton(QStringLiteral("模糊查询"), text);
      // Exact starts checked, so exact() is true until the user switches.
      RadioButton1->setChecked(true);
    }
    ComboBox1 = new QComboBox(text);
    Edit1 = new QLineEdit(text);
    Edit1->setPlaceholderText(setup_.textHint);
    Edit1->setToolTip(setup_.textToolTip);
    Button2 = new QPushButton(QStringLiteral("查询"), text);
    // Fills the choice list for the starting mode before any click.
    RadioButtonClick();
    for (QRadioButton* r : {RadioButton1, RadioButton2})
      if (r) connect(r, &QRadioButton::clicked, this, &QueryPanel::RadioButtonClick);
    connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->setFocus(); });
    // The filter turns Enter in the list into a query; see eventFilter.
    ComboBox1->installEventFilter(this);
    jx::ui::keepEnter(ComboBox1);  // Enter in it queries
    // One text query by one choice needs no list of choices: the box and its button.
    ComboBox1->setVisible(!setup_.exact.empty() || setup_.fuzzy.size() != 1);
    auto* g = new QVBoxLayout(text);
    if (RadioButton1) {
      auto* radios = new QHBoxLayout;
      radios->addWidget(RadioButton1);
      radios->addWidget(RadioButton2);
      g->addLayout(radios);
    }
    g->addWidget(ComboBox1);
    auto* search = new QHBoxLayout;
    search->addWidget(Edit1, 1);
    search->addWidget(Button2);
    g->addLayout(search);
  }
  // Both forms create Edit1 and Button2, so one wiring serves both. The double-click filter is
  // installed only when doubleClickClears.
  if (Edit1) {
    if (setup_.doubleClickClears) Edit1->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, &QueryPanel::Button2Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &QueryPanel::Button2Click);
  }
  if (!setup_.choiceItems.isEmpty()) {
    ChoiceBox = new QComboBox(page);
    ChoiceBox->addItems(setup_.choiceItems);
    // Nothing is chosen at first, so the first real choice fires ChoiceBoxChange; -1 from clearing
    // is ignored there.
    ChoiceBox->setCurrentIndex(-1);
    ChoiceBox->setPlaceholderText(QStringLiteral("请选择") + setup_.choiceLabel);
    connect(ChoiceBox, &QComboBox::currentIndexChanged, this, &QueryPanel::ChoiceBoxChange);
  }

  // Layout: the text query above the dates or below them; the form and the window's own
  // groups right after the text query.
  auto* p = page_ = new QVBoxLayout(page);
  const auto addDates = [&] {
    if (!dates) return;
    // With no group box, the date widgets go into the page layout itself.
    QVBoxLayout* d = dates == page ? p : new QVBoxLayout(dates);
    // The room left over: its six weeks whole on a low screen.
    if (setup_.calendar) d->addWidget(MonthCalendar1, 1);
    d->addLayout(start);
    d->addLayout(end);
    if (dates != page) p->addWidget(dates, setup_.calendar ? 1 : 0);
  };
  const auto addText = [&] {
    if (text) p->addWidget(text);
    if (setup_.form && setup_.form->place == QueryForm::Place::Group) p->addWidget(buildForm(page));
    // Records the position just after the text query and the form, where addGroup inserts the
    // window's own groups.
    groupAt_ = p->count();
  };
  // textFirst gives text, form, dates, choice; otherwise the order is dates, choice, text, form.
  if (setup_.textFirst) {
    addText();
    addDates();
  } else {
    addDates();
  }
  if (ChoiceBox) {
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(setup_.choiceLabel, page));
    choice->addWidget(ChoiceBox, 1);
    p->addLayout(choice);
  }
  if (!setup_.textFirst) addText();
  if (!setup_.calendar || !MonthCalendar1) p->addStretch(1);  // else the calendar takes the room
  if (!dates) {
    // Layouts never added to any parent are not owned by anything and are deleted here.
    delete start;
    delete end;
  }
  return page;
}

QGroupBox* QueryPanel::buildForm(QWidget* parent) {
  const QueryForm& form = *setup_.form;
  auto* group = new QGroupBox(form.place == QueryForm::Place::Group ? form.caption : QString(), parent);
  // `columns` inputs a row, each a label, its box and a pick's button.
  auto* layout = new QGridLayout(group);
  // Each field takes three grid columns: label, box and pick button. A column count below 1 is
  // treated as 1.
  const int columns = std::max(form.columns, 1);
  int at = 0;
  for (const QueryField& f : form.fields) {
    Input in;
    switch (f.kind) {
      case QueryField::Kind::Text:
      case QueryField::Kind::Digits: {
        auto* e = new QLineEdit(group);
        if (f.kind == QueryField::Kind::Digits) takeOnly(e, Digits::Whole);
        // formQuery_ is created after this loop, but the lambda reads it only when Enter is
        // pressed, after it exists.
        connect(e, &QLineEdit::returnPressed, this, [this] { formQuery_->click(); });
        e->setPlaceholderText(f.hint);
        in.widget = e;
        break;
      }
      case QueryField::Kind::Choice: {
        auto* c = new QComboBox(group);
        c->setEditable(f.editable);
        c->addItems(f.choices);
        c->setCurrentIndex(-1);
        // Only an editable combo has a line edit to connect.
        if (f.editable) connect(c->lineEdit(), &QLineEdit::returnPressed, this, [this] { formQuery_->click(); });
        in.widget = c;
        break;
      }
      case QueryField::Kind::Date: {
        auto* d = new QDateEdit(context_.ui().now().date(), group);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        in.widget = d;
        break;
      }
      case QueryField::Kind::Pick: {
        // A pick shows the chosen name in a read-only box; its id is kept apart in
        // inputs_[name].id.
        in.widget = readOnlyBox(group);
        static_cast<QLineEdit*>(in.widget)->setPlaceholderText(f.hint);
        in.pick = new QPushButton(form.pickText, group);
        in.pick->setFixedWidth(28);
        in.pick->setAutoDefault(false);
        if (f.tree) {
          // Laid over the panel's inputs under the box, not a window of its own.
          in.panel = new TreePanel(*f.tree, context_, this);
          in.panel->emptyWarning = f.treeEmpty;
          connect(in.pick, &QPushButton::clicked, this, [this, box = in.widget, button = in.pick, panel = in.panel] {
            context_.goData();
            panel->openBelow(box, button);
          });
          // A node chosen in the drop-down tree sets both the id and the shown name of this field.
          connect(in.panel, &TreePanel::chosen, this, [this, name = f.name](const PickedNode& node) {
            inputs_[name].id = node.id;
            static_cast<QLineEdit*>(inputs_[name].widget)->setText(node.name);
          });
          break;
        }
        connect(in.pick, &QPushButton::clicked, this, [this, name = f.name, pick = f.pick] {
          JXFields& jx = context_.fields();
          // Both are cleared before the pick runs, so a value left from an earlier pick is not
          // taken for this one.
          jx.ShuJuID.clear();
          jx.LinShi.clear();
          if (!pick || !pick(this) || jx.ShuJuID.isEmpty()) return;  // given up: the earlier choice stays
          inputs_[name].id = jx.ShuJuID.trimmed();
          static_cast<QLineEdit*>(inputs_[name].widget)->setText(jx.LinShi.trimmed());
        });
        break;
      }
    }
    // With 2 columns, the field at index 3 lands in row 1, grid column 3.
    const int r = at / columns, c = (at % columns) * 3;
    layout->addWidget(new QLabel(f.label, group), r, c);
    layout->addWidget(in.widget, r, c + 1);
    if (in.pick) layout->addWidget(in.pick, r, c + 2);
    ++at;
    inputs_.insert(f.name, in);
  }
  formQuery_ = new QPushButton(QStringLiteral("查询"), group);
  if (form.reset) {
    formReset_ = commandButton(QStringLiteral("重置"), group);
    connect(formReset_, &QPushButton::clicked, this, &QueryPanel::resetForm);
  }
  // starting is emitted even when there is no query function or it yields nothing.
  connect(formQuery_, &QPushButton::clicked, this, [this] {
    emit starting();
    const QueryForm& f = *setup_.form;
    if (!f.query) return;
    if (const auto q = f.query(inputs())) emit queried(*q);
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(formQuery_);
  if (formReset_) buttons->addWidget(formReset_);
  // The button row goes on the row after the last field: 5 fields in 2 columns is row (5+1)/2 = 3,
  // spanning all 3 × columns grid columns.
  layout->addLayout(buttons, (at + columns - 1) / columns, 0, 1, 3 * columns);
  for (int c = 0; c < columns; ++c) layout->setColumnStretch(c * 3 + 1, 1);  // the inputs take the width
  return group;
}

QWidget* QueryPanel::field(const QString& name) const { return inputs_.value(name).widget; }
QPushButton* QueryPanel::pickButton(const QString& name) const { return inputs_.value(name).pick; }
TreePanel* QueryPanel::pickPanel(const QString& name) const { return inputs_.value(name).panel; }

// Texts are gathered for every kind of input. Choices come from findText, -1 when empty or not an
// item. Dates are given both as a date and as text. Ids are given only for picks, as an empty id
// when nothing was chosen.
QueryInputs QueryPanel::inputs() const {
  QueryInputs out;
  for (auto it = inputs_.begin(); it != inputs_.end(); ++it) {
    if (auto* e = qobject_cast<QLineEdit*>(it->widget)) out.texts.insert(it.key(), e->text().trimmed());
    if (auto* c = qobject_cast<QComboBox*>(it->widget)) {
      out.texts.insert(it.key(), c->currentText().trimmed());
      // A typed text that is one of the items counts as that item.
      out.choices.insert(it.key(), c->currentText().trimmed().isEmpty() ? -1 : c->findText(c->currentText().trimmed()));
    }
    if (auto* d = qobject_cast<QDateEdit*>(it->widget)) {
      out.dates.insert(it.key(), d->date());
      out.texts.insert(it.key(), text(d->date()));
    }
    if (it->pick) out.ids.insert(it.key(), it->id);
  }
  return out;
}

// Clears ids, texts and choices; date boxes keep their dates.
void QueryPanel::resetForm() {
  for (auto it = inputs_.begin(); it != inputs_.end(); ++it) {
    it->id.clear();
    if (auto* e = qobject_cast<QLineEdit*>(it->widget)) e->clear();
    if (auto* c = qobject_cast<QComboBox*>(it->widget)) {
      c->setCurrentIndex(-1);
      if (c->isEditable()) c->setEditText(QString());
    }
  }
}

void QueryPanel::buildTree(int i) {
  const TreePage& page = setup_.trees[i];
  auto* tree = new IdTreeView(nullptr, !page.source.table.isEmpty());
  if (page.source.table.isEmpty()) {
    // Leaves of a fixed tree are numbered from 0 across all groups, so every leaf id differs.
    // Groups get an empty id.
    int leaf = 0;
    for (const auto& [group, leaves] : page.fixed) {
      QTreeWidgetItem* g = tree->AddNode(nullptr, QString(), group);
      for (const QString& caption : leaves) tree->AddNode(g, QString::number(leaf++), caption);
      g->setExpanded(true);
    }
  }
  trees_.push_back(tree);
  // justChosen_ runs parallel to trees_, one slot per tree.
  justChosen_.push_back(nullptr);
  PageControl1->addTab(tree, page.caption);
  // A node made current runs its query; a click on the node already current runs it again.
  connect(tree, &QTreeWidget::currentItemChanged, this, [this, i](QTreeWidgetItem* node) {
    justChosen_[i] = node;
    nodeChosen(i, node);
  });
  connect(tree, &QTreeWidget::itemClicked, this, [this, i](QTreeWidgetItem* node) {
    if (justChosen_[i] == node) {
      justChosen_[i] = nullptr;
      return;
    }
    nodeChosen(i, node);
  });
}

void QueryPanel::loadTree(int i) {
  const TreePage& page = setup_.trees[i];
  if (page.source.table.isEmpty()) return;
  // justChosen_ is reset so that the next click after a reload is not swallowed.
  const QSignalBlocker quiet(trees_[i]);  // loading chooses nothing
  justChosen_[i] = nullptr;
  context_.goData();
  trees_[i]->JiaZaiShu(context_, page.source);
  trees_[i]->expandAll();
}

// Trees marked loadWhenShown are skipped here; they load each time their tab is shown.
void QueryPanel::loadTrees() {
  for (size_t i = 0; i < trees_.size(); ++i)
    if (!setup_.trees[i].loadWhenShown) loadTree(static_cast<int>(i));
}

void QueryPanel::nodeChosen(int i, QTreeWidgetItem* node) {
  // node is null when the current item is cleared, so nothing is queried.
  if (!node || !setup_.trees[i].query) return;
  emit starting();
  if (const auto q = setup_.trees[i].query(IdTreeView::nodeId(node), node->text(0).trimmed())) emit queried(*q);
}

int QueryPanel::expandedWidth() const {
  if (setup_.width > 0) return setup_.width;
  // The calendar's own wish plus the page's and the tab frame's margins.
  return setup_.calendar && MonthCalendar1 ? std::max(268, MonthCalendar1->sizeHint().width() + 28) : 268;
}

void QueryPanel::addGroup(QWidget* group) {
  group->setParent(page_->parentWidget());
  // The position advances, so groups added one after another keep their order.
  page_->insertWidget(groupAt_++, group);
}

// False when there are no radio buttons, as with a fuzzy-only query.
bool QueryPanel::exact() const { return RadioButton1 && RadioButton1->isChecked(); }

void QueryPanel::RadioButtonClick() {
  if (!ComboBox1) return;
  ComboBox1->clear();
  for (const TextChoice& c : exact() ? setup_.exact : setup_.fuzzy) ComboBox1->addItem(c.caption);
  const int last = ComboBox1->count() - 1;
  // Exact always starts at the first choice. Fuzzy starts at fuzzyDefault clamped into 0..last: a
  // default of 5 with 3 choices gives 2.
  ComboBox1->setCurrentIndex(exact() || last < 0 ? 0 : std::min(std::max(setup_.fuzzyDefault, 0), last));
}

void QueryPanel::submit(const QueryOutcome& q, QWidget* focus) {
  // A refusal shows its warning and returns focus. A handled outcome, a search the window ran
  // itself, emits no query.
  if (q.refused()) {
    jx::ui::warning(this, q.errorTitle, q.error);
    if (focus) focus->setFocus();
    return;
  }
  if (!q.handled) emit queried(q.query);
  if (focus) focus->setFocus();
}

void QueryPanel::MonthCalendar1Click(const QDate& day) {
  emit starting();
  submit(dayQuery(setup_, day), nullptr);
}

void QueryPanel::Button1Click() {
  emit starting();
  const QueryOutcome q = rangeQuery(setup_, DateTimePicker1->date(), DateTimePicker2->date());
  // On a refusal, focus goes back to the from date.
  submit(q, q.refused() ? DateTimePicker1 : nullptr);
}

void QueryPanel::Button2Click() {
  if (setup_.quick) {
    const QueryOutcome q = setup_.quick->query ? setup_.quick->query(Edit1->text()) : QueryOutcome{};
    if (!q.handled) emit starting();  // a search the window ran itself has made its own start
    submit(q, Edit1);
    return;
  }
  // The text path always starts, then textQuery checks the text and choice.
  emit starting();
  submit(textQuery(setup_, exact(), ComboBox1->currentIndex(), Edit1->text()), Edit1);
}

void QueryPanel::ChoiceBoxChange(int index) {
  // Negative when the box is cleared, which runs no query.
  if (index < 0) return;
  emit starting();
  ListQuery q{Condition{setup_.choiceColumn + QStringLiteral("=:c"), {{QStringLiteral("c"), ChoiceBox->itemText(index)}}},
              statusFrom(setup_.choiceStatus)};
  // keepPage is set for this choice query.
  q.keepPage = true;
  q.failText = setup_.choiceFailText;
  emit queried(q);
}

bool QueryPanel::eventFilter(QObject* watched, QEvent* event) {
  // Edit1 is watched only when doubleClickClears, so other double-clicks never arrive here.
  if (watched == Edit1 && event->type() == QEvent::MouseButtonDblClick) {
    Edit1->clear();
    return true;
  }
  if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Returning true consumes Enter, so the combo does not handle it as well.
      Button2Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace jx::kit

// See query_panel.h.
#include "kit/query_panel.h"

#include <algorithm>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ui/services.h"
#include "kit/lookup_text.h"

namespace jx::kit {

using jx::kit::Condition;
using jx::kit::statusFrom;

namespace {

QString text(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QueryOutcome refusal(const QString& error, const QString& title = QStringLiteral("您好")) {
  QueryOutcome q;
  q.error = error;
  q.errorTitle = title;
  return q;
}

}  // namespace

QueryOutcome dayQuery(const QueryPanelSetup& s, const QDate& day) {
  QueryOutcome q;
  q.query.condition = Condition{s.dateColumn + QStringLiteral("=:d"), {{QStringLiteral("d"), text(day)}}};
  q.query.status = statusFrom(s.dayStatus, {{QStringLiteral("day"), text(day)}});
  return q;
}

QueryOutcome rangeQuery(const QueryPanelSetup& s, const QDate& from, const QDate& to) {
  if (s.maxRangeDays > 0 && from.daysTo(to) > s.maxRangeDays)
    return refusal(QStringLiteral("查询日期最多为%1天").arg(s.maxRangeDays));
  if (from > to) return refusal(QStringLiteral("您输入的开始日期大于结束日期"));
  QueryOutcome q;
  q.query.condition = Condition{s.dateColumn + QStringLiteral(">=:d1 and ") + s.dateColumn + QStringLiteral("<=:d2"),
                                {{QStringLiteral("d1"), text(from)}, {QStringLiteral("d2"), text(to)}}};
  q.query.status = statusFrom(s.rangeStatus, {{QStringLiteral("from"), text(from)}, {QStringLiteral("to"), text(to)}});
  return q;
}

QueryOutcome textQuery(const QueryPanelSetup& s, bool exact, int choice, const QString& typed) {
  const QString t = typed.trimmed();
  if (t.isEmpty() && !s.emptyListsAll) return refusal(s.emptyText);
  for (QChar c : s.refusedCharacters)
    if (t.contains(c)) return refusal(QStringLiteral("输入有非法字符"), QStringLiteral("警告"));
  const auto& choices = exact ? s.exact : s.fuzzy;
  if (choice < 0 || choice >= static_cast<int>(choices.size())) return refusal(QStringLiteral("请选择查询条件"));
  if (t.isEmpty()) {
    QueryOutcome all;
    all.query.status = statusFrom(exact ? s.exactStatus : s.fuzzyStatus);
    return all;
  }
  QStringList tests;
  for (const QString& column : choices[choice].columns)
    tests << (exact ? column + QStringLiteral("=:t") : likeTest(column, QStringLiteral("t")));
  QString where = tests.join(QStringLiteral(" or "));
  if (tests.size() > 1) where = QLatin1Char('(') + where + QLatin1Char(')');
  QueryOutcome q;
  q.query.condition = Condition{where, {{QStringLiteral("t"), exact ? t : likeLiteral(t)}}};
  q.query.status = statusFrom(exact ? s.exactStatus : s.fuzzyStatus);
  return q;
}

QueryPanel::QueryPanel(QueryPanelSetup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
  // Widgets
  PageControl1 = new QTabWidget(this);
  // Every tab whole: the panel widens to its tabs (CollapseBar) instead of hiding some behind
  // scroll arrows or eliding their captions.
  PageControl1->setUsesScrollButtons(false);
  PageControl1->setElideMode(Qt::ElideNone);
  auto* page = new QWidget;
  MonthCalendar1 = new QCalendarWidget(page);
  MonthCalendar1->setGridVisible(false);
  MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  const QDate today = jx::ui::now().date();
  MonthCalendar1->setSelectedDate(today);
  DateTimePicker1 = new QDateEdit(today, page);
  DateTimePicker2 = new QDateEdit(today, page);
  for (QDateEdit* e : {DateTimePicker1, DateTimePicker2}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
  }
  Button1 = new QPushButton(QStringLiteral("查询"), page);
  auto* group = new QGroupBox(setup_.textCaption, page);
  if (!setup_.exact.empty()) {
    RadioButton1 = new QRadioButton(QStringLiteral("精确查询"), group);
    RadioButton2 = new QRadioButton(QStringLiteral("模糊查询"), group);
    RadioButton1->setChecked(true);
  }
  ComboBox1 = new QComboBox(group);
  Edit1 = new QLineEdit(group);
  Edit1->setPlaceholderText(setup_.textHint);
  Button2 = new QPushButton(QStringLiteral("查询"), group);
  if (!setup_.choiceItems.isEmpty()) {
    ChoiceBox = new QComboBox(page);
    ChoiceBox->addItems(setup_.choiceItems);
    ChoiceBox->setCurrentIndex(-1);
    ChoiceBox->setPlaceholderText(QStringLiteral("请选择") + setup_.choiceLabel);
  }
  RadioButtonClick();
  PageControl1->addTab(page, setup_.tabCaption);

  // Connections
  connect(MonthCalendar1, &QCalendarWidget::clicked, this, &QueryPanel::MonthCalendar1Click);
  connect(Button1, &QPushButton::clicked, this, &QueryPanel::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QueryPanel::Button2Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &QueryPanel::Button2Click);
  for (QRadioButton* r : {RadioButton1, RadioButton2})
    if (r) connect(r, &QRadioButton::clicked, this, &QueryPanel::RadioButtonClick);
  connect(ComboBox1, &QComboBox::activated, this, [this] { Edit1->setFocus(); });
  if (ChoiceBox) connect(ChoiceBox, &QComboBox::currentIndexChanged, this, &QueryPanel::ChoiceBoxChange);
  ComboBox1->installEventFilter(this);

  // Layout
  // One text query by one choice needs no list of choices: the box and its button.
  ComboBox1->setVisible(!setup_.exact.empty() || setup_.fuzzy.size() != 1);
  MonthCalendar1->setVisible(setup_.calendar);
  QWidget* dates = setup_.dateCaption.isEmpty() ? page : new QGroupBox(setup_.dateCaption, page);
  auto* start = new QHBoxLayout;
  start->addWidget(new QLabel(setup_.fromLabel, dates));
  start->addWidget(DateTimePicker1, 1);
  auto* end = new QHBoxLayout;
  end->addWidget(new QLabel(setup_.toLabel, dates));
  end->addWidget(DateTimePicker2, 1);
  end->addWidget(Button1);
  auto* search = new QHBoxLayout;
  search->addWidget(Edit1, 1);
  search->addWidget(Button2);
  auto* g = new QVBoxLayout(group);
  if (RadioButton1) {
    auto* radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    g->addLayout(radios);
  }
  g->addWidget(ComboBox1);
  g->addLayout(search);
  auto* p = page_ = new QVBoxLayout(page);
  const auto addDates = [&] {
    if (dates == page) {
      p->addLayout(start);
      p->addLayout(end);
      return;
    }
    auto* d = new QVBoxLayout(dates);
    d->addLayout(start);
    d->addLayout(end);
    p->addWidget(dates);
  };
  if (setup_.textFirst) {
    p->addWidget(group);
    groupAt_ = p->count();
    addDates();
  } else {
    p->addWidget(MonthCalendar1, 1);  // the room left over: its six weeks whole on a low screen
    addDates();
  }
  if (ChoiceBox) {
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(setup_.choiceLabel, page));
    choice->addWidget(ChoiceBox, 1);
    p->addLayout(choice);
  }
  if (!setup_.textFirst) {
    p->addWidget(group);
    groupAt_ = p->count();
  }
  if (setup_.textFirst || !setup_.calendar) p->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addWidget(PageControl1);
}

int QueryPanel::expandedWidth() const {
  // The calendar's own wish plus the page's and the tab frame's margins.
  return setup_.calendar ? std::max(268, MonthCalendar1->sizeHint().width() + 28) : 268;
}

void QueryPanel::addGroup(QWidget* group) {
  group->setParent(PageControl1->widget(0));
  page_->insertWidget(groupAt_++, group);
}

bool QueryPanel::exact() const { return RadioButton1 && RadioButton1->isChecked(); }

void QueryPanel::RadioButtonClick() {
  ComboBox1->clear();
  for (const TextChoice& c : exact() ? setup_.exact : setup_.fuzzy) ComboBox1->addItem(c.caption);
  const int last = ComboBox1->count() - 1;
  ComboBox1->setCurrentIndex(exact() || last < 0 ? 0 : std::min(std::max(setup_.fuzzyDefault, 0), last));
}

void QueryPanel::submit(const QueryOutcome& q, QWidget* focus) {
  if (q.refused()) {
    jx::ui::warning(this, q.errorTitle, q.error);
    if (focus) focus->setFocus();
    return;
  }
  emit queried(q.query);
  if (focus) focus->setFocus();
}

void QueryPanel::MonthCalendar1Click(const QDate& day) {
  emit starting();
  submit(dayQuery(setup_, day), nullptr);
}

void QueryPanel::Button1Click() {
  emit starting();
  const QueryOutcome q = rangeQuery(setup_, DateTimePicker1->date(), DateTimePicker2->date());
  submit(q, q.refused() ? DateTimePicker1 : nullptr);
}

void QueryPanel::Button2Click() {
  emit starting();
  submit(textQuery(setup_, exact(), ComboBox1->currentIndex(), Edit1->text()), Edit1);
}

void QueryPanel::ChoiceBoxChange(int index) {
  if (index < 0) return;
  emit starting();
  ListQuery q{Condition{setup_.choiceColumn + QStringLiteral("=:c"), {{QStringLiteral("c"), ChoiceBox->itemText(index)}}},
              statusFrom(setup_.choiceStatus)};
  q.keepPage = true;
  q.failText = setup_.choiceFailText;
  emit queried(q);
}

bool QueryPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ComboBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Button2Click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace jx::kit

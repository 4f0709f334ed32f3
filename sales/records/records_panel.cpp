/*
 * Turns the panel's inputs into list queries and shows those inputs in a fixed-width side widget.
 * The three query builders are free functions over a RecordsPanelSetup, so column names and status
 * patterns come from the window's description. The button handlers call them with the widgets'
 * current values and emit starting, then queried, for the window to run. Operator and member
 * choice go through the chooseOperator and chooseMember seams, and the handlers do nothing while
 * those are unset.
 */
#include "sales/records/records_panel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/lists/lookup_text.h"

namespace jx::sales {

namespace {
// The queries of both windows say so when they fail, and start no reconnection.
const QString kQueryFailed = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
}  // namespace

// Example: typed "  A12 " with quick columns LS_DanHao and LS_MingCheng gives
// LS_DanHao+LS_MingCheng like :p escape '\' with p = %A12%, likeLiteral making the trimmed text
// match literally; blank or all-space input returns only the error.
RecordsQuery quickQuery(const RecordsPanelSetup& s, const QString& typed) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return {{}, QStringLiteral("请输入查询信息")};
  jx::kit::Condition c;
  c.andAlso(s.quickColumns.join('+') + QStringLiteral(" like :p escape '\\'"),
            {{"p", QStringLiteral("%") + jx::kit::likeLiteral(t) + QStringLiteral("%")}});
  jx::kit::ListQuery q{c, jx::kit::statusFrom(s.quickStatus)};
  q.failText = kQueryFailed;
  return {q, {}};
}

// A filter is added only when given: an empty operator id or a blank choice adds nothing, while
// the date range is always added, so a reset panel still filters by its two dates.
jx::kit::ListQuery conditionQuery(const RecordsPanelSetup& s, const QString& operatorId, const QString& choice,
                                    const QDate& from, const QDate& to) {
  jx::kit::Condition c;
  if (!operatorId.isEmpty()) c.andAlso(s.operatorColumn + QStringLiteral("=:op"), {{"op", operatorId}});
  if (!choice.trimmed().isEmpty()) c.andAlso(s.choiceColumn + QStringLiteral("=:ch"), {{"ch", choice.trimmed()}});
  // Dates go out as yyyy-MM-dd text with both bounds inclusive, so equal dates select that single
  // day.
  c.andAlso(s.dateColumn + QStringLiteral(">=:d1 and ") + s.dateColumn + QStringLiteral("<=:d2"),
            {{"d1", from.toString("yyyy-MM-dd")}, {"d2", to.toString("yyyy-MM-dd")}});
  jx::kit::ListQuery q{c, jx::kit::statusFrom(s.conditionStatus)};
  q.failText = kQueryFailed;
  return q;
}

// Reached only through memberChosen, whose button exists only when memberColumn is set; the number
// is matched exactly.
jx::kit::ListQuery memberQuery(const RecordsPanelSetup& s, const QString& member) {
  jx::kit::Condition c;
  c.andAlso(s.memberColumn + QStringLiteral("=:kh"), {{"kh", member}});
  jx::kit::ListQuery q{c, jx::kit::statusFrom(s.memberStatus)};
  q.failText = kQueryFailed;
  return q;
}

RecordsPanel::RecordsPanel(RecordsPanelSetup setup, const QDate& today, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)) {
  // Widgets
  Edit1 = new QLineEdit;
  Edit1->setPlaceholderText(setup_.quickHint);
  SpeedButton13 = new QPushButton(QStringLiteral("查询"));
  Edit2 = new QLineEdit;
  Edit2->setEnabled(false);
  SpeedButton1 = new QPushButton(QStringLiteral("..."));
  ComboBox1 = new QComboBox;
  // The blank first item means no choice; reset returns to it and conditionQuery then adds no
  // choice filter.
  ComboBox1->addItem(QString());
  ComboBox1->addItems(setup_.choices);
  ComboBox1->setToolTip(setup_.choiceHint);
  CalendarPicker1 = new QDateEdit(today);
  CalendarPicker2 = new QDateEdit(today);
  for (auto* d : {CalendarPicker1, CalendarPicker2}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
  }
  SpeedButton2 = new QPushButton(QStringLiteral("查询"));
  SpeedButton3 = new QPushButton(QStringLiteral("重置"));
  // SpeedButton7 stays null without a member column, and each later use checks it.
  if (!setup_.memberColumn.isEmpty()) SpeedButton7 = new QPushButton(QStringLiteral("会员"));

  // Connections
  connect(SpeedButton13, &QPushButton::clicked, this, &RecordsPanel::SpeedButton13Click);
  // Enter in the quick field runs the same handler as its button.
  connect(Edit1, &QLineEdit::returnPressed, this, &RecordsPanel::SpeedButton13Click);
  connect(SpeedButton1, &QPushButton::clicked, this, &RecordsPanel::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &RecordsPanel::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &RecordsPanel::SpeedButton3Click);
  if (SpeedButton7) connect(SpeedButton7, &QPushButton::clicked, this, &RecordsPanel::SpeedButton7Click);

  // Layout
  auto* quick = new QGroupBox(QStringLiteral("快速查询"));
  auto* q = new QHBoxLayout(quick);
  q->addWidget(Edit1, 1);
  q->addWidget(SpeedButton13);
  auto* cond = new QGroupBox(QStringLiteral("条件查询"));
  auto* f = new QFormLayout(cond);
  auto* op = new QHBoxLayout;
  op->addWidget(Edit2, 1);
  op->addWidget(SpeedButton1);
  f->addRow(QStringLiteral("操作员"), op);
  f->addRow(setup_.choiceLabel, ComboBox1);
  f->addRow(QStringLiteral("时间"), CalendarPicker1);
  f->addRow(QStringLiteral("至"), CalendarPicker2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton3);
  if (SpeedButton7) buttons->addWidget(SpeedButton7);
  f->addRow(buttons);
  auto* all = new QVBoxLayout(this);
  all->addWidget(quick);
  all->addWidget(cond);
  all->addStretch();
  // Fixed so that the width the windows pass to setSidePanel is the width the panel keeps.
  setFixedWidth(268);
}

// A refused quick query warns and puts the focus back in the field without emitting anything, so
// the list keeps its current rows.
void RecordsPanel::SpeedButton13Click() {
  const RecordsQuery q = quickQuery(setup_, Edit1->text());
  if (!q.error.isEmpty()) {
    jx::ui::warning(this, jx::kit::kHello, q.error);
    Edit1->setFocus();
    return;
  }
  // starting goes first so the window enters its data state and turns the row buttons off before
  // the query runs.
  emit starting();
  emit queried(q.query);
}

void RecordsPanel::SpeedButton2Click() {
  emit starting();
  emit queried(conditionQuery(setup_, operatorId, ComboBox1->currentText(), CalendarPicker1->date(),
                              CalendarPicker2->date()));
}

// Reset clears only the operator and the choice; the quick text and both dates keep their values.
void RecordsPanel::SpeedButton3Click() {
  operatorId.clear();
  Edit2->clear();
  ComboBox1->setCurrentIndex(0);
}

void RecordsPanel::SpeedButton1Click() {
  if (!chooseOperator) return;
  const auto [id, name] = chooseOperator();
  // An empty id means the operator gave up, so the operator chosen before stays in force.
  if (id.isEmpty()) return;
  operatorId = id;
  Edit2->setText(name);
}

void RecordsPanel::SpeedButton7Click() {
  if (!chooseMember) return;
  const auto [id, name] = chooseMember();
  // The id is trimmed before it is emitted; the window then checks the member still exists.
  if (!id.isEmpty()) emit memberChosen(id.trimmed());
}

}  // namespace jx::sales

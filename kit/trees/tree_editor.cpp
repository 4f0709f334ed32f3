// The id/pid tree editor and picker; the tree itself is tree_view.cpp.
//
// Writes are guarded so two clients cannot leave a node without its parent: adding below a
// node and deleting a node both first touch the node's own row (the parent's, for an add),
// which serialises them on either database, and the delete's statement itself requires that
// no child and no row in use exist. A refused step fails the whole batch, log row included.
#include "kit/trees/tree_editor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "platform/ui/window_setup.h"
#include "kit/button_row.h"
#include "kit/data_call.h"
#include "kit/first_show.h"
#include "kit/modal.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/texts.h"

namespace jx::kit {
namespace {

// The close button's caption is the editor's state: closeOrAbandon closes while it reads kClose
// and otherwise abandons the current mode.
const QString kClose = QStringLiteral("关闭");
const QString kAbandon = QStringLiteral("放弃");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Only "1" and "true" in any case are true; empty or any other text is false.
bool isTrue(const QString& v) {
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The bit tells save which fields the mode writes; None gives 0, so no field matches it.
unsigned writeBit(TreeMode m) {
  switch (m) {
    case TreeMode::AddBeside: return WriteAddBeside;
    case TreeMode::AddBelow: return WriteAddBelow;
    case TreeMode::Change: return WriteChange;
    case TreeMode::None: break;
  }
  return 0;
}

// " and <company>=:g" for a source scoped to the own company: a write reaches only the rows
// the editor shows.
QString ownRows(const TreeSource& s) {
  return s.companyColumn.isEmpty() ? QString() : QStringLiteral(" and ") + s.companyColumn + QStringLiteral("=:g");
}

void bind(jx::remote::TParams& p, const QVariantMap& values) {
  for (auto it = values.begin(); it != values.end(); ++it) p.set(it.key(), it.value());
}

}  // namespace

// ---- Editor

TreeEditor::TreeEditor(TreeEditorSetup setup, ClientContext& context, QWidget* parent)
    : QDialog(parent), setup_(std::move(setup)), context_(context) {
  // Closing destroys the dialog.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  jx::ui::installEnterAsTab(this);  // every tree editor: Enter moves on, but in its memos and dates it saves

  // Widgets
  TreeView1 = new IdTreeView(this);
  TreeView1->setMinimumWidth(220);
  GroupBox2 = new QGroupBox(setup_.texts.group, this);
  auto* form = new QFormLayout(GroupBox2);
  // inputs_ is filled in the order of setup_.fields, so index i of one is index i of the other;
  // input(), save and QingKongShuJu rely on it.
  for (const TreeField& f : setup_.fields) {
    QWidget* w = makeInput(f);
    inputs_.push_back(w);
    QWidget* field = w;
    // With a note the row holds the input and the label, but inputs_ keeps the bare input so
    // text() and setText still find it.
    if (!f.note.isEmpty()) {
      field = new QWidget(GroupBox2);
      auto* row = new QHBoxLayout(field);
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(w, 1);
      row->addWidget(new QLabel(f.note, field));
    }
    // A check box shows its own label, so its form row has none.
    if (f.kind == TreeField::Kind::Check) form->addRow(QString(), field);
    else form->addRow(f.label, field);
  }
  SpeedButton1 = commandButton(setup_.texts.addBeside, this);
  SpeedButton2 = commandButton(setup_.texts.addBelow, this);
  SpeedButton3 = commandButton(setup_.texts.change, this);
  SpeedButton6 = commandButton(setup_.texts.remove, this);
  SpeedButton4 = commandButton(QStringLiteral("确定"), this);
  SpeedButton5 = commandButton(kClose, this);
  // 确定 appears only in a mode; eventFilter saves on Enter only while it is visible.
  SpeedButton4->hide();
  // continuous stays null without continuousAdd; every use tests it.
  if (setup_.continuousAdd) {
    continuous = new QCheckBox(QStringLiteral("连续添加"), this);
    continuous->hide();
  }

  // Connections
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) { nodeChanged(current); });
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { setMode(TreeMode::AddBeside); });
  connect(SpeedButton2, &QPushButton::clicked, this, [this] { setMode(TreeMode::AddBelow); });
  connect(SpeedButton3, &QPushButton::clicked, this, [this] { setMode(TreeMode::Change); });
  connect(SpeedButton4, &QPushButton::clicked, this, &TreeEditor::save);
  connect(SpeedButton5, &QPushButton::clicked, this, &TreeEditor::closeOrAbandon);
  connect(SpeedButton6, &QPushButton::clicked, this, &TreeEditor::remove);

  // Layout
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox2);
  if (continuous) right->addWidget(continuous);
  right->addStretch(1);
  // inputsBelow stacks the tree over the inputs; otherwise they stand side by side and share the
  // width.
  QBoxLayout* body = setup_.inputsBelow ? static_cast<QBoxLayout*>(new QVBoxLayout) : new QHBoxLayout;
  body->addWidget(TreeView1, 1);
  body->addLayout(right, setup_.inputsBelow ? 0 : 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton6}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton4);
  buttons->addWidget(SpeedButton5);
  auto* v = new QVBoxLayout(this);
  v->addLayout(body, 1);
  v->addLayout(buttons);
  resize(620, 420);

  // Title
  setWindowTitle(setup_.texts.title);
  // Before the load nothing is selected, so the buttons that need a node start disabled.
  updateButtons();
  // The tree loads when the dialog is first shown, not while it is built.
  onFirstShow(this, [this] { JiaZaiShu(); });
}

// Adding beside is never disabled: with no node selected it adds at the top.
void TreeEditor::updateButtons() {
  SpeedButton2->setEnabled(!selectedId_.isEmpty());
  SpeedButton3->setEnabled(!selectedId_.isEmpty());
}

QWidget* TreeEditor::makeInput(const TreeField& f) {
  switch (f.kind) {
    case TreeField::Kind::Memo: {
      auto* m = new QPlainTextEdit(f.initial, this);
      // Tab leaves the memo instead of typing a tab character.
      m->setTabChangesFocus(true);
      m->setFixedHeight(72);
      m->installEventFilter(this);  // Enter presses 确定
      return m;
    }
    case TreeField::Kind::Check: {
      auto* c = new QCheckBox(f.label, this);
      c->setChecked(isTrue(f.initial));
      return c;
    }
    case TreeField::Kind::Date: {
      auto* d = new QDateEdit(this);
      d->setDisplayFormat(kDateFormat);
      d->setCalendarPopup(true);
      const QDate initial = QDate::fromString(f.initial, kDateFormat);
      // An empty or unreadable initial date shows today, taken from context_.ui().now().
      d->setDate(initial.isValid() ? initial : context_.ui().now().date());
      d->installEventFilter(this);  // Enter presses 确定
      jx::ui::keepEnter(d);
      return d;
    }
    case TreeField::Kind::Line:
    case TreeField::Kind::Number: {
      auto* e = new QLineEdit(f.initial, this);
      if (f.maxLength > 0) e->setMaxLength(f.maxLength);
      if (f.kind == TreeField::Kind::Number)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
      return e;
    }
  }
  return nullptr;
}

// The first field with that column; nullptr when none, and then text() answers empty and setText
// does nothing.
QWidget* TreeEditor::input(const QString& column) const {
  for (size_t i = 0; i < setup_.fields.size(); ++i)
    if (setup_.fields[i].column == column) return inputs_[i];
  return nullptr;
}

QString TreeEditor::text(const QString& column) const {
  QWidget* w = input(column);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  // A check box reads as "1" or "0", which isTrue turns back into the same state.
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  if (auto* d = qobject_cast<QDateEdit*>(w)) return d->date().toString(kDateFormat);
  return {};
}

void TreeEditor::setText(const QString& column, const QString& value) {
  QWidget* w = input(column);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(value);
  else if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(isTrue(value));
  else if (auto* d = qobject_cast<QDateEdit*>(w)) {
    const QDate date = QDate::fromString(value.trimmed(), kDateFormat);
    if (date.isValid()) d->setDate(date);  // an empty or foreign date keeps the picker's
  }
}

// Enter without Shift in a memo or a date edit saves only while 确定 is shown, and is swallowed
// either way, so a memo never gets a line break from it.
bool TreeEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QDateEdit*>(watched))) {
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::ShiftModifier)) {
      if (SpeedButton4->isVisible()) save();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The first load, told with the setup's loadFailText.
bool TreeEditor::JiaZaiShu() { return loadTree(setup_.loadFailText); }

bool TreeEditor::loadTree(const QString& failText) {
  // Signals are blocked so filling the tree does not run nodeChanged.
  const QSignalBlocker quiet(TreeView1);  // loading is not selecting
  const auto rows = TreeView1->JiaZaiShu(context_, setup_.source, failText);
  if (!rows) return false;
  // With no rows an add beside gets parent "0": the first node goes to the top.
  if (*rows == 0) selectedPid_ = QStringLiteral("0");  // the first node goes to the top
  return true;
}

bool TreeEditor::reloadExpanded(const QString& failText) {
  // A failed load told by GengXin_Data is handled there and the step goes on; one told by a
  // warning ends the step.
  if (!loadTree(failText)) return failText.isEmpty();
  {
    const QSignalBlocker quiet(TreeView1);
    TreeView1->expandAll();
  }
  // The remembered node stays selected and its inputs show what is stored now.
  reloading_ = true;
  // When the node is gone after the reload, nothing becomes current and the inputs keep their
  // values.
  if (QTreeWidgetItem* node = TreeView1->SearchNode(selectedId_)) TreeView1->setCurrentItem(node);
  reloading_ = false;
  return true;
}

void TreeEditor::nodeChanged(QTreeWidgetItem* current) {
  if (!current) return;
  // Set before the read, so a failed read still leaves delete working on this node.
  selectedId_ = IdTreeView::nodeId(current);
  updateButtons();
  current->setExpanded(true);
  const TreeSource& s = setup_.source;
  QStringList columns{s.idColumn, s.parentColumn};
  for (const TreeField& f : setup_.fields) columns << f.column;
  jx::remote::TClientDataSet ds(context_.connection(), s.provider);
  try {
    // Only the editor's own company rows are read when companyColumn is set; :g is bound either
    // way.
    ds.CommandText = QStringLiteral("select top 1 %1 from %2 where %3=:key").arg(columns.join(QLatin1Char(',')), s.table, s.idColumn) + ownRows(s);
    ds.Params.set(QStringLiteral("key"), selectedId_.trimmed());
    ds.Params.set(QStringLiteral("g"), context_.fields().GongSiID);
    ds.Open();
  } catch (const std::exception& e) {
    // The node stays selected (a delete works on it), but the inputs still hold the last
    // node's values: a change must not write them onto this one.
    rowId_.clear();
    reportOrReconnect(context_, this, setup_.selectFailText, e);
    return;
  }
  if (ds.IsEmpty()) {
    rowId_ = selectedId_;  // a change finds no row and is refused
    QingKongShuJu();
    return;
  }
  // The id as stored replaces the node's; rowId_ equal to it is what lets a change be saved.
  selectedId_ = ds.FieldByName(s.idColumn).AsString();
  rowId_ = selectedId_;
  selectedPid_ = ds.FieldByName(s.parentColumn).AsString();
  for (const TreeField& f : setup_.fields) setText(f.column, ds.FieldByName(f.column).AsString());
  // With changeOnSelect a selection goes straight to Change and shows 确定, without setMode's
  // permission check; the close button keeps its caption.
  if (setup_.changeOnSelect && !reloading_) {
    mode_ = TreeMode::Change;
    SpeedButton4->show();
    if (!inputs_.empty()) inputs_.front()->setFocus();
  }
}

// Re-enables the inputs and the tree, shows the add-below button and resets every field not marked
// keptOnClear: dates to today, check boxes to their initial value, the rest to empty.
void TreeEditor::QingKongShuJu() {
  GroupBox2->setEnabled(true);
  TreeView1->setEnabled(true);
  SpeedButton2->show();
  for (size_t i = 0; i < setup_.fields.size(); ++i) {
    const TreeField& f = setup_.fields[i];
    if (f.keptOnClear) continue;
    if (f.kind == TreeField::Kind::Date) static_cast<QDateEdit*>(inputs_[i])->setDate(context_.ui().now().date());
    else if (f.kind == TreeField::Kind::Check) setText(f.column, f.initial);
    else setText(f.column, QString());
  }
}

bool TreeEditor::granted(const Permission& p) {
  // An empty window means the action needs no permission.
  return p.window.isEmpty() || context_.functionGranted(p.window, p.action);
}

void TreeEditor::setMode(TreeMode mode) {
  // Change asks for the change permission, both adds for the add one; a refusal leaves the mode as
  // it was.
  if (!granted(mode == TreeMode::Change ? setup_.change : setup_.add)) return;
  // Below and change work on the selected node (their buttons wait for one).
  if (mode != TreeMode::AddBeside && selectedId_.isEmpty()) return;
  mode_ = mode;
  // Adds start from cleared inputs; a change keeps the node's values read in nodeChanged.
  if (mode != TreeMode::Change) QingKongShuJu();
  // 连续添加 is offered only while adding.
  if (continuous) continuous->setVisible(mode != TreeMode::Change);
  SpeedButton5->setText(kAbandon);
  SpeedButton4->show();
  if (!inputs_.empty()) inputs_.front()->setFocus();
}

// Tests the tree as last loaded, not the database; remove's delete statement repeats the test on
// the server.
bool TreeEditor::hasChildren(const QString& id) const {
  const QTreeWidgetItem* node = TreeView1->SearchNode(id);
  return node && node->childCount() > 0;
}

// Required fields are tested in field order; the first empty one is warned about and focused. Then
// the operator confirms, and a change needs the selected node's row to have been read.
bool TreeEditor::save() {
  if (mode_ == TreeMode::None) return false;
  // modeIndex picks this mode's entry in texts.ask, logs, texts.failed and texts.done.
  const int m = modeIndex();
  for (size_t i = 0; i < setup_.fields.size(); ++i) {
    const TreeField& f = setup_.fields[i];
    if (f.required.isEmpty() || !text(f.column).isEmpty()) continue;
    jx::ui::warning(this, kHello, f.required);
    inputs_[i]->setFocus();
    return false;
  }
  if (!jx::ui::question(this, kHello, setup_.texts.ask[m])) return false;
  if (mode_ == TreeMode::Change && rowId_ != selectedId_) {
    reportOrReconnect(context_, this, setup_.saveFailText,
                      std::runtime_error("tree editor: the selected node's row was not read; nothing changed"));
    return false;
  }

  const TreeSource& s = setup_.source;
  const unsigned bit = writeBit(mode_);
  QStringList columns, values;
  QVariantMap params;
  // Parameters are named by field index, so fields 0 and 2 writing in this mode give columns a,c
  // and values :v0,:v2; gaps are normal.
  for (size_t i = 0; i < setup_.fields.size(); ++i) {
    const TreeField& f = setup_.fields[i];
    if (!(f.writes & bit)) continue;
    const QString name = QStringLiteral("v%1").arg(i);
    columns << f.column;
    values << QLatin1Char(':') + name;
    params.insert(name, text(f.column).trimmed());
  }
  // The company column is written on every add, and on a change only with companyOnChange.
  const bool company = !s.companyColumn.isEmpty() && (mode_ != TreeMode::Change || setup_.companyOnChange);
  if (company) {
    columns << s.companyColumn;
    values << QStringLiteral(":g");
    params.insert(QStringLiteral("g"), context_.fields().GongSiID);
  }

  jx::remote::TBatch batch(context_.connection(), s.provider);
  if (mode_ == TreeMode::Change) {
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i) sets << columns[i] + QLatin1Char('=') + values[i];
    // :g is bound again for the where clause; when the company column is written it is the same
    // value.
    params.insert(QStringLiteral("key"), selectedId_.trimmed());
    params.insert(QStringLiteral("g"), context_.fields().GongSiID);
    jx::remote::TParams p;
    bind(p, params);
    // Every statement of this editor is run with a count of 1; a step that reaches no row is
    // refused, which the catch below tells apart by writeRefused().
    batch.execute(QStringLiteral("update %1 set %2 where %3=:key").arg(s.table, sets.join(QLatin1Char(',')), s.idColumn) + ownRows(s), p, 1);
  } else {
    // Below takes the selected node as parent; beside takes the selected node's parent, making a
    // sibling.
    QString pid = mode_ == TreeMode::AddBelow ? selectedId_ : selectedPid_;
    if (pid.isEmpty()) pid = QStringLiteral("0");  // nothing selected since the load: at the top
    if (pid != QLatin1String("0")) {
      // The parent must still be there, and stays there until this batch is done.
      jx::remote::TParams guard;
      guard.set(QStringLiteral("key"), pid.trimmed()).set(QStringLiteral("g"), context_.fields().GongSiID);
      // Setting the parent column to itself changes nothing but touches the parent's row, so a
      // parent deleted meanwhile refuses the batch and a delete running at once waits for it.
      batch.execute(QStringLiteral("update %1 set %2=%2 where %3=:key").arg(s.table, s.parentColumn, s.idColumn) + ownRows(s), guard, 1);
    }
    params.insert(QStringLiteral("pid"), pid);
    jx::remote::TParams p;
    bind(p, params);
    // For written columns name and the company column the statement is "insert into
    // T(pid,name,company) values(:pid,:v0,:g)" with the table's own column names.
    batch.execute(QStringLiteral("insert into %1(%2,%3) values(:pid,%4)")
                      .arg(s.table, s.parentColumn, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                  p, 1);
  }
  // On any failure the mode, the inputs and 确定 stay, so the operator can try again or give up.
  try {
    // The log row goes into the same batch, so it is written only with the change.
    context_.addLog(batch, setup_.logs[m]);
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    // A refused guard (the parent or the row went meanwhile) is this mode's failure.
    if (e.writeRefused()) jx::ui::warning(this, kHello, setup_.texts.failed[m]);
    else reportOrReconnect(context_, this, setup_.saveFailText, e);
    return false;
  } catch (const std::exception& e) {
    reportOrReconnect(context_, this, setup_.saveFailText, e);
    return false;
  }

  // The write is done by now; a reload that fails with a warning still ends the step with false.
  if (!reloadExpanded(setup_.saveFailText)) return false;
  // A continuous add keeps the mode, 确定 and every input but the first, which is emptied for the
  // next row.
  const bool stay = continuous && continuous->isChecked() && mode_ != TreeMode::Change;
  if (stay) {
    if (!inputs_.empty()) setText(setup_.fields.front().column, QString());
  } else {
    SpeedButton4->hide();
    SpeedButton5->setText(kClose);
  }
  jx::ui::information(this, kHello, setup_.texts.done[m]);
  return true;
}

bool TreeEditor::remove() {
  // Checked in order: permission, a selection, a leaf in the loaded tree, the operator's
  // confirmation, the in-use queries; only then the guarded batch.
  if (!granted(setup_.remove)) return false;
  if (selectedId_.isEmpty()) {
    jx::ui::warning(this, kHello, setup_.texts.pickFirst);
    return false;
  }
  if (hasChildren(selectedId_)) {
    jx::ui::warning(this, kHello, setup_.texts.hasChildren);
    return false;
  }
  const QTreeWidgetItem* node = TreeView1->SearchNode(selectedId_);
  // The node's caption, or the name input's text when the node is not in the tree.
  const QString name = node ? node->text(0) : text(setup_.source.nameColumn);
  if (!jx::ui::question(this, kHello, QStringLiteral("你确认要删除\"") + name + QStringLiteral("\"吗?"))) return false;

  const TreeSource& s = setup_.source;
  // The id is bound as both :id and :key, so the in-use where clauses and the delete statement can
  // use either name, with :name and :g beside them.
  const QVariantMap values{{QStringLiteral("id"), selectedId_.trimmed()},
                           {QStringLiteral("key"), selectedId_.trimmed()},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("g"), context_.fields().GongSiID}};
  if (inUse(values)) return false;

  // The statement repeats the leaf and in-use tests, so a child or a use added meanwhile by
  // another client refuses the delete instead of leaving an orphan or a dangling reference.
  QString sql = QStringLiteral("delete from %1 where %2=:key%4 and not exists (select 1 from %1 where %3=:id)")
                    .arg(s.table, s.idColumn, s.parentColumn, ownRows(s));
  // Each in-use test is repeated inside the delete with the same bound values.
  for (const TreeInUse& u : setup_.inUse) sql += QStringLiteral(" and not exists (select 1 from %1 where %2)").arg(u.table, u.where);
  jx::remote::TBatch batch(context_.connection(), s.provider);
  jx::remote::TParams guard, p;
  bind(guard, values);
  bind(p, values);
  // The node's own row is touched first, as an add below it does with its parent, so the two are
  // serialised.
  batch.execute(QStringLiteral("update %1 set %2=%2 where %3=:key").arg(s.table, s.parentColumn, s.idColumn) + ownRows(s), guard, 1);
  batch.execute(sql, p, 1);
  try {
    context_.addLog(batch, setup_.logs[3]);
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    if (!e.writeRefused()) {
      reportOrReconnect(context_, this, setup_.removeFailText, e);
      return false;
    }
    // Gone, grown or taken into use meanwhile: show the tree as it is now and say why.
    const QString id = selectedId_;
    if (!reloadExpanded(setup_.removeFailText)) return false;
    if (!TreeView1->SearchNode(id)) {  // deleted elsewhere: the tree shows it
      forgetSelected();
      return false;
    }
    // With children the hasChildren warning is shown; otherwise inUse warns with its own message
    // when a use is found, and when none is found the hasChildren warning is shown.
    if (hasChildren(id) || !inUse(values)) jx::ui::warning(this, kHello, setup_.texts.hasChildren);
    return false;
  } catch (const std::exception& e) {
    reportOrReconnect(context_, this, setup_.removeFailText, e);
    return false;
  }
  // Forgotten before the reload, so reloadExpanded finds no remembered node to select again.
  forgetSelected();
  if (!reloadExpanded(setup_.removeFailText)) return false;
  jx::ui::information(this, kHello, setup_.texts.deleted);
  return true;
}

void TreeEditor::forgetSelected() {
  // A deleted node's values and id must not feed the next change or child.
  selectedId_.clear();
  rowId_.clear();
  updateButtons();
  QingKongShuJu();
}

// The tests run in setup order; the first that finds a row warns with its message and answers
// true. A failed query is reported and also answers true, so the delete stops.
bool TreeEditor::inUse(const QVariantMap& values) {
  try {
    for (const TreeInUse& u : setup_.inUse) {
      jx::remote::TClientDataSet ds(context_.connection(), setup_.source.provider);
      ds.CommandText = QStringLiteral("select top 1 1 as n from %1 where %2").arg(u.table, u.where);
      bind(ds.Params, values);
      ds.Open();
      if (!ds.IsEmpty()) {
        jx::ui::warning(this, kHello, u.message);
        return true;
      }
    }
  } catch (const std::exception& e) {
    reportOrReconnect(context_, this, setup_.removeFailText, e);
    return true;
  }
  return false;
}

void TreeEditor::closeOrAbandon() {
  // With WA_DeleteOnClose set, closing also destroys the editor.
  if (SpeedButton5->text() == kClose) {
    close();
    return;
  }
  // The index is kept at 0 or above for texts.abandon; the 连续添加 box is hidden whatever the answer.
  const bool yes = jx::ui::question(this, kHello, setup_.texts.abandon[std::max(0, modeIndex())]);
  if (continuous) continuous->hide();
  if (!yes) return;
  // Abandoning clears the inputs and hides 确定 but leaves mode_ as it was; without 确定 shown, Enter
  // no longer saves.
  QingKongShuJu();
  SpeedButton5->setText(kClose);
  SpeedButton4->hide();
}

// ---- Picker

TreePicker::TreePicker(TreeSource source, ClientContext& context, QString emptyWarning, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), context_(context), emptyWarning_(std::move(emptyWarning)) {
  setAttribute(Qt::WA_DeleteOnClose);

  // Widgets
  tree = new IdTreeView(this);
  chooseButton = commandButton(QStringLiteral("选择"), this);
  giveUpButton = commandButton(QStringLiteral("放弃"), this);

  // Connections
  connect(chooseButton, &QPushButton::clicked, this, &TreePicker::choose);
  connect(giveUpButton, &QPushButton::clicked, this, &TreePicker::giveUp);
  // A double-click chooses like the button.
  connect(tree, &QTreeWidget::itemDoubleClicked, this, &TreePicker::choose);

  // Layout
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(chooseButton);
  buttons->addWidget(giveUpButton);
  auto* v = new QVBoxLayout(this);
  v->addWidget(tree, 1);
  v->addLayout(buttons);
  resize(300, 400);
}

void TreePicker::addSearch() {
  // Added at most once; the box goes in front of the buttons, the layout's second item after the
  // tree.
  if (searchBox) return;
  searchBox = new QLineEdit(this);
  auto* buttons = static_cast<QBoxLayout*>(layout()->itemAt(1)->layout());
  buttons->insertWidget(0, searchBox, 1);
  // The last node in iteration order whose caption equals the whole typed text becomes current; no
  // exact match leaves the selection alone.
  connect(searchBox, &QLineEdit::textChanged, this, [this](const QString& text) {
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->text(0) == text) found = *it;
    if (!found) return;
    tree->setCurrentItem(found);
    tree->scrollToItem(found);
  });
  setTabOrder(searchBox, chooseButton);
  searchBox->setFocus();  // taken when the picker is shown
}

bool TreePicker::load() {
  const auto rows = tree->JiaZaiShu(context_, source_, loadFailed);
  if (!rows) return false;
  // rows_ keeps the count for rowsLoaded(), which execPicker tests.
  rows_ = *rows;
  tree->expandAll();
  // Before execPicker shows it, the picker is not on screen: the window that opens it is.
  if (*rows == 0 && !emptyWarning_.isEmpty()) jx::ui::warning(isVisible() ? this : parentWidget(), kHello, emptyWarning_);
  return true;
}

void TreePicker::choose() {
  QTreeWidgetItem* node = tree->currentItem();
  if (!node) return;
  // With goneWarning the chosen id is read again first; a node deleted meanwhile is warned about
  // and the tree reloaded, and the picker stays open.
  if (!goneWarning.isEmpty()) {
    jx::remote::TClientDataSet ds(context_.connection(), source_.provider);
    ds.CommandText = QStringLiteral("select top 1 ") + source_.idColumn + QStringLiteral(" from ") + source_.table +
                     QStringLiteral(" where ") + source_.idColumn + QStringLiteral("=:id");
    ds.Params.set(QStringLiteral("id"), IdTreeView::nodeId(node));
    if (!openOrReport(context_, ds, this, QStringLiteral("选择失败，请确定数据连接或更新数据连接"))) return;
    if (ds.IsEmpty()) {
      jx::ui::warning(this, kHello, goneWarning);
      load();
      return;
    }
  }
  // The choice goes back through the shared fields ShuJuID and LinShi, not through the dialog's
  // result.
  context_.fields().ShuJuID = IdTreeView::nodeId(node);
  context_.fields().LinShi = node->text(0);
  accept();
}

void TreePicker::giveUp() {
  // Both are emptied so the caller sees that nothing was chosen.
  context_.fields().ShuJuID.clear();
  context_.fields().LinShi.clear();
  reject();
}

int execPicker(TreePicker* picker, const std::function<void(int)>& read) {
  // Emptied first, so a picker that is never accepted leaves nothing chosen.
  picker->context_.fields().ShuJuID.clear();
  picker->context_.fields().LinShi.clear();
  // A failed or empty load deletes the picker unseen and answers Rejected; load has already shown
  // any empty warning.
  if (!picker->load() || picker->rowsLoaded() == 0) {
    delete picker;
    return QDialog::Rejected;
  }
  return execModal(picker, read);
}

// ---- Panel

namespace {

// A node's texts from the top level down.
QString nodePath(const QTreeWidgetItem* node) {
  QString path;
  // The captions are joined with no separator: "华东" above "上海" gives "华东上海".
  for (; node; node = node->parent()) path.prepend(node->text(0).trimmed());
  return path;
}

}  // namespace

TreePanel::TreePanel(TreeSource source, ClientContext& context, QWidget* parent)
    : QFrame(parent), source_(std::move(source)), context_(context) {
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);  // it lies over the window's inputs

  // Widgets
  tree = new IdTreeView(this);
  chooseButton = commandButton(QStringLiteral("选择"), this);
  giveUpButton = commandButton(QStringLiteral("放弃"), this);

  // Connections
  connect(chooseButton, &QPushButton::clicked, this, &TreePanel::choose);
  connect(giveUpButton, &QPushButton::clicked, this, &TreePanel::giveUp);
  connect(tree, &QTreeWidget::itemDoubleClicked, this, &TreePanel::choose);

  // Layout
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(chooseButton);
  buttons->addWidget(giveUpButton);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(tree, 1);
  v->addLayout(buttons);
  // The panel stays hidden until open() shows it over the window.
  hide();
}

bool TreePanel::open() {
  const auto rows = tree->JiaZaiShu(context_, source_);
  // A failed load or an empty tree hides the panel; emptyWarning is shown only for a load that
  // worked.
  if (!rows || *rows == 0) {
    hide();
    if (rows && !emptyWarning.isEmpty()) jx::ui::warning(this, kHello, emptyWarning);
    return false;
  }
  tree->expandAll();
  show();
  raise();
  tree->setFocus();
  return true;
}

bool TreePanel::openBelow(QWidget* anchor, QWidget* button, int least, QWidget* downTo) {
  QWidget* room = parentWidget();
  // The panel starts two pixels below the anchor, in the parent's coordinates.
  const QPoint at = anchor->mapTo(room, QPoint(0, anchor->height() + 2));
  const int right = button ? button->mapTo(room, QPoint(button->width(), 0)).x() : at.x() + anchor->width();
  // The width reaches from the anchor to the button's right edge, or the anchor's width without a
  // button, at least least and at most the parent's width less 4. With the anchor at x 100 and 150
  // wide, least 200 and a parent 400 wide: width 200, left min(100, 198) = 100.
  const int width = std::min(std::max(least, right - at.x()), room->width() - 4);
  const int left = std::max(2, std::min(at.x(), room->width() - width - 2));
  const int bottom = downTo ? downTo->mapTo(room, QPoint(0, downTo->height())).y() : room->height() - 8;
  // Down to downTo's bottom edge, or 8 pixels above the parent's bottom, but never under 160 high.
  setGeometry(left, at.y(), width, std::max(160, bottom - at.y()));
  if (!open()) return false;
  // Eight rows at least in view: it reaches further down for them, as far as the parent goes.
  layout()->activate();
  const int row = std::max(tree->sizeHintForRow(0), tree->fontMetrics().height());
  // The panel's own height outside the viewport plus eight rows; it grows toward that, up to two
  // pixels above the parent's bottom, and never shrinks.
  const int need = height() - tree->viewport()->height() + 8 * row;
  if (height() < need) setGeometry(left, at.y(), width, std::max(height(), std::min(need, room->height() - at.y() - 2)));
  return true;
}

void TreePanel::choose() {
  const QTreeWidgetItem* node = tree->currentItem();
  if (!node) return;
  const PickedNode picked{IdTreeView::nodeId(node), node->text(0).trimmed(), nodePath(node)};
  // Hidden before the signal, so a receiver that opens the panel again is not undone.
  hide();
  emit chosen(picked);
}

void TreePanel::giveUp() { hide(); }

std::optional<PickedNode> pickNode(ClientContext& context, TreeSource source, const PickSetup& setup,
                                   QWidget* parent) {
  // Returns the node chosen with its trimmed name and its path, or nothing when the operator gave
  // up or the tree failed to load or was empty.
  auto& f = context.fields();
  auto* picker = new TreePicker(std::move(source), context, setup.emptyWarning, parent);
  if (!setup.objectName.isEmpty()) picker->setObjectName(setup.objectName);
  picker->goneWarning = setup.goneWarning;
  picker->loadFailed = setup.loadFailed;
  if (setup.search) picker->addSearch();
  picker->setWindowTitle(setup.title);
  QString path;  // read while the picker still holds its tree
  execPicker(picker, [picker, &path](int result) {
    if (result != QDialog::Accepted) return;
    path = nodePath(picker->tree->currentItem());
  });
  // ShuJuID is empty unless choose accepted, since execPicker cleared it first.
  if (f.ShuJuID.isEmpty()) return std::nullopt;
  const QString name = f.LinShi.trimmed();
  // An empty path, as for a node whose caption is blank, falls back to the name.
  return PickedNode{f.ShuJuID, name, path.isEmpty() ? name : path};
}

}  // namespace jx::kit

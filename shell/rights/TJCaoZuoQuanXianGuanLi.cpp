// The rights editor. The tree mirrors the vocabulary (rights_vocabulary.h); the writes go
// through RightsStore, each as one batch with its log row, so a failure changes nothing.
#include "shell/rights/TJCaoZuoQuanXianGuanLi.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

#include "kit/texts.h"
#include "platform/ui/services.h"
#include "kit/button_row.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "shell/rights/rights_store.h"
#include "shell/rights/rights_vocabulary.h"

namespace {

// Item data role holding a tree node's index into the vocabulary; TreeView1Tick reads it back to
// find the node's flag in ticks_.
constexpr int kIndexRole = Qt::UserRole + 1;

}  // namespace

TJCaoZuoQuanXianGuanLi::TJCaoZuoQuanXianGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  // Data: the tree from the vocabulary, every node unticked.
  const auto& nodes = jx::shell::rightsVocabulary();
  // ticks_ and items_ are both indexed by vocabulary position and end up the same length, which
  // syncTicks relies on.
  ticks_.assign(nodes.size(), false);

  // Widgets.
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    // The vocabulary lists parents before children, so items_[parent] already exists when a child
    // is built; nodes without a parent become top-level items.
    auto* item = nodes[i].parent < 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(items_[nodes[i].parent]);
    item->setText(0, nodes[i].text);
    item->setData(0, kIndexRole, i);
    // Auto-tristate is removed so Qt never changes a parent's tick on its own; the cascade is done
    // on ticks_ by applyTickCascade instead.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Unchecked);
    items_.push_back(item);
  }
  TreeView1->expandAll();

  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setColumnCount(4);
  ListView1->setHeaderLabels({QString(), QStringLiteral("序号"), QStringLiteral("ID"), QStringLiteral("操作权限")});
  // Column 1 holds the running number and column 2 the row id that SpeedButton2Click deletes by;
  // both are hidden.
  ListView1->setColumnHidden(1, true);
  ListView1->setColumnHidden(2, true);
  ListView1->header()->resizeSection(0, 28);

  CheckBox1 = new QCheckBox(QStringLiteral("全选"), this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox2 = new QCheckBox(QStringLiteral("权限多选"), this);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox2->setChecked(true);

  // Buttons.
  SpeedButton1 = jx::kit::commandButton(QStringLiteral("添加权限"), this);
  SpeedButton2 = jx::kit::commandButton(QStringLiteral("删除权限"), this);
  SpeedButton3 = jx::kit::commandButton(QStringLiteral("清空权限"), this);

  // A frameless tool window rather than a child widget, so busy() can place it over the dialog in
  // screen coordinates.
  TiShi = new QWidget(this, Qt::Tool | Qt::FramelessWindowHint);
  TiShi->setObjectName("TiShi");
  {
    auto* l = new QVBoxLayout(TiShi);
    l->addWidget(new QLabel(QStringLiteral("系统正在处理中，请等待......"), TiShi));
    auto* bar = new QProgressBar(TiShi);
    bar->setRange(0, 0);  // the moving animation
    l->addWidget(bar);
    TiShi->setStyleSheet("#TiShi { background: #fffbe6; border: 1px solid #d4b106; }");
    TiShi->hide();
  }

  // Connections.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeView1Change(current); });
  // itemChanged fires for text changes and for every setCheckState, including those of syncTicks;
  // TreeView1Tick filters out both.
  connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { TreeView1Tick(item); });
  connect(SpeedButton1, &QPushButton::clicked, this, &TJCaoZuoQuanXianGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJCaoZuoQuanXianGuanLi::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJCaoZuoQuanXianGuanLi::SpeedButton3Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TJCaoZuoQuanXianGuanLi::CheckBox1Click);

  // Layout.
  auto* left = new QVBoxLayout;
  left->addWidget(CheckBox2);
  left->addWidget(TreeView1, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(CheckBox1);
  right->addWidget(ListView1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton3);
  right->addLayout(buttons);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(right, 1);

  // Title.
  setWindowTitle(QStringLiteral("操作权限管理"));
  resize(760, 560);
}

void TJCaoZuoQuanXianGuanLi::TreeView1Change(QTreeWidgetItem* node) {
  if (!node) return;
  // A node with children lists its own rows; a leaf lists its parent's rows, so clicking an action
  // under window W shows W's rows. A top-level leaf leaves the list as it was.
  if (node->childCount() > 0)
    owner_ = node->text(0).trimmed();
  else if (node->parent())
    owner_ = node->parent()->text(0);
  else
    return;
  ListView1->headerItem()->setText(3, owner_ + QStringLiteral("----权限"));
  JiaZaiLieBiao();
}

void TJCaoZuoQuanXianGuanLi::JiaZaiLieBiao() {
  ListView1->clear();
  // setChecked does not emit clicked, so clearing 全选 here does not run CheckBox1Click over the
  // fresh rows.
  CheckBox1->setChecked(false);
  // granted() returns its rows before any item is made, so when the read fails the list stays
  // empty; the failure is reported and the context told.
  try {
    int n = 0;
    for (const auto& row : jx::shell::RightsStore(ctx_).granted(CaoZuoYuanID, owner_)) {
      auto* item = new QTreeWidgetItem(ListView1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, Qt::Unchecked);
      // A 1-based running number, in the order the rows came back.
      item->setText(1, QString::number(++n));
      item->setText(2, row.id);
      item->setText(3, row.name);
    }
  } catch (const std::exception& e) {
    jx::kit::reportFailure(this, {}, e);
    ctx_.dataFailed();
  }
}

void TJCaoZuoQuanXianGuanLi::TreeView1Tick(QTreeWidgetItem* node) {
  if (syncing_ || !node) return;
  const int i = node->data(0, kIndexRole).toInt();
  const bool ticked = node->checkState(0) == Qt::Checked;
  if (ticks_[i] == ticked) return;  // a change of text, not of the tick
  ticks_[i] = ticked;
  // With 权限多选 off only the clicked node's flag changes; syncTicks still rewrites every item from
  // ticks_.
  if (CheckBox2->isChecked()) jx::shell::applyTickCascade(ticks_, i);
  syncTicks();
}

// Each setCheckState emits itemChanged; syncing_ keeps those signals from re-entering
// TreeView1Tick and cascading again.
void TJCaoZuoQuanXianGuanLi::syncTicks() {
  syncing_ = true;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i)
    items_[i]->setCheckState(0, ticks_[i] ? Qt::Checked : Qt::Unchecked);
  syncing_ = false;
}

void TJCaoZuoQuanXianGuanLi::busy(bool on) {
  if (on) {
    TiShi->adjustSize();
    // Centres the notice on the dialog: the dialog's centre in screen coordinates minus half the
    // notice's size.
    TiShi->move(mapToGlobal(rect().center()) - TiShi->rect().center());
    TiShi->show();
    // Lets the notice paint before the blocking write starts, while user input stays queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  } else {
    TiShi->hide();
  }
}

bool TJCaoZuoQuanXianGuanLi::confirmChange(const QString& verb, const QString& what) {
  return jx::ui::question(this, jx::kit::kHello,
                          QStringLiteral("是否确定") + verb + QStringLiteral("：《") + MingCheng + QStringLiteral("》") + what +
                              "\r" + QStringLiteral("注意：") + verb + QStringLiteral("后操作权限立即生效"));
}

// The notice is hidden before the warning so the two never overlap. On success the list is
// reloaded only for the current owner_, so added rows under other parents are not shown.
void TJCaoZuoQuanXianGuanLi::SpeedButton1Click() {
  if (!confirmChange(QStringLiteral("添加"), QStringLiteral("操作权限"))) return;
  busy(true);
  try {
    jx::shell::RightsStore(ctx_).addTicked(CaoZuoYuanID, ticks_);
  } catch (const std::exception&) {
    busy(false);
    jx::ui::warning(this, jx::kit::kHello, QStringLiteral("操作权限添加失败"));
    ctx_.dataFailed();
    return;
  }
  JiaZaiLieBiao();
  busy(false);
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("操作员工权限添加成功"));
}

void TJCaoZuoQuanXianGuanLi::SpeedButton2Click() {
  if (!confirmChange(QStringLiteral("删除"), QStringLiteral("选择操作权限"))) return;
  QStringList ids;
  QList<QTreeWidgetItem*> rows;
  // Only the ticked list rows are collected. Their items are deleted only after the store call
  // succeeds, so a failed delete leaves the list unchanged; the remaining rows keep their old 序号
  // numbers.
  for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* item = ListView1->topLevelItem(i);
    if (item->checkState(0) != Qt::Checked) continue;
    ids << item->text(2).trimmed();
    rows << item;
  }
  // With no ticked row, ids is empty, and removeIds still writes its log row.
  if (!jx::kit::runOrReport(ctx_, [&] { jx::shell::RightsStore(ctx_).removeIds(ids); }, this, QStringLiteral("操作权限删除失败")))
    return;
  qDeleteAll(rows);
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("操作权限删除完成"));
}

void TJCaoZuoQuanXianGuanLi::SpeedButton3Click() {
  if (!confirmChange(QStringLiteral("清空"), QStringLiteral("操作权限"))) return;
  // The list is not reloaded here; its rows stay shown until JiaZaiLieBiao runs again.
  if (!jx::kit::runOrReport(ctx_, [this] { jx::shell::RightsStore(ctx_).clearAll(CaoZuoYuanID); }, this,
                            QStringLiteral("清空操作权限失败")))
    return;
  jx::ui::information(this, jx::kit::kHello, QStringLiteral("清空操作权限完成"));
}

// QCheckBox::clicked fires only on user clicks, so the setChecked(false) in JiaZaiLieBiao never
// reaches this method.
void TJCaoZuoQuanXianGuanLi::CheckBox1Click() {
  const Qt::CheckState state = CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) ListView1->topLevelItem(i)->setCheckState(0, state);
}

// The one editor of id/pid trees (categories, departments, levels, regions, SMS presets) and
// the tree picker the record dialogs use. A window describes its table, inputs, texts,
// in-use tests and log rows in a TreeEditorSetup; the editor gives the tree, the modes "1" add
// beside, "2" add below, "3" change, leaf-only delete with its refusals, the questions and
// messages, and writes each change with its operation-log row as one batch.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QString>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "kit/client_context.h"
#include "kit/trees/tree_view.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace jx::kit {

enum class TreeMode { None = 0, AddBeside = 1, AddBelow = 2, Change = 3 };

// When an input's column is written.
enum TreeWrite : unsigned {
  WriteAddBeside = 1u,
  WriteAddBelow = 2u,
  WriteChange = 4u,
  WriteAdd = WriteAddBeside | WriteAddBelow,
  WriteAlways = WriteAdd | WriteChange,
};

struct TreeField {
  enum class Kind { Line, Number, Memo, Check, Date };
  QString column{}, label{};
  Kind kind = Kind::Line;
  QString initial{};        // the text at start; Check "1"/"0"; Date: today when empty
  QString required{};       // warning when left empty (as typed, before trimming); empty: optional
  unsigned writes = WriteAlways;
  bool keptOnClear = false; // QingKongShuJu leaves it as it is
  int maxLength = 0;        // 0: no limit
  QString note{};           // a hint shown beside the input (e.g. the range a number takes)
};

// A row elsewhere that keeps a node: "select top 1 1 from <table> where <where>" finds one.
// In `where`, :id is the node's id as text (trimmed), :name its text, :g the own company.
struct TreeInUse {
  QString table, where, message;
};

struct Permission {
  QString window, action;  // no check when the window is empty
};

struct TreeEditorTexts {
  QString title, group;
  QString addBeside, addBelow, change, remove;              // the four action buttons
  std::array<QString, 3> ask, failed, done, abandon;         // per mode "1", "2", "3"
  QString pickFirst = QStringLiteral("请选择删除类别");
  QString hasChildren = QStringLiteral("当前类别还有子类别存在，请先删除子类别");
  QString deleted;
};

struct TreeEditorSetup {
  TreeSource source;
  std::vector<TreeField> fields;   // the first is the name (source.nameColumn)
  TreeEditorTexts texts;
  bool companyOnChange = false;    // a change writes the company column again
  std::vector<TreeInUse> inUse;
  std::array<LogEntry, 4> logs;    // add beside, add below, change, delete
  Permission add, change, remove;
  bool changeOnSelect = false;     // selecting a node enters mode "3" at once
  bool continuousAdd = false;      // "连续添加": an add clears the name and stays in its mode
  bool inputsBelow = false;        // the input group under the tree instead of beside it
  // Failures other than a refusal (a refused write shows texts.failed of its mode), per step.
  // Empty: GengXin_Data, which tells the operator and reconnects. A text (kGeneralFailureText
  // where the window has no handler of its own): that warning alone, and the step ends there,
  // so a save or delete whose reload fails shows neither its success nor leaves its mode.
  QString loadFailText;    // the tree's load when the editor opens
  QString selectFailText;  // a node's read on selecting it
  QString saveFailText;    // a save, with the reload after it
  QString removeFailText;  // a delete, with its in-use tests and the reload after it
};

class TreeEditor : public QDialog {
  Q_OBJECT

 public:
  // `context` must outlive the editor.
  TreeEditor(TreeEditorSetup setup, ClientContext& context, QWidget* parent = nullptr);

  IdTreeView* TreeView1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* SpeedButton1 = nullptr;  // add beside
  QPushButton* SpeedButton2 = nullptr;  // add below
  QPushButton* SpeedButton3 = nullptr;  // change
  QPushButton* SpeedButton4 = nullptr;  // 确定
  QPushButton* SpeedButton5 = nullptr;  // 关闭 / 放弃
  QPushButton* SpeedButton6 = nullptr;  // delete
  QCheckBox* continuous = nullptr;      // 连续添加, when the setup has it

  QWidget* input(const QString& column) const;
  QString text(const QString& column) const;  // as typed; Check "1"/"0"; Date "yyyy-mm-dd"
  void setText(const QString& column, const QString& value);

  TreeMode mode() const { return mode_; }
  const QString& selectedId() const { return selectedId_; }
  const QString& selectedParentId() const { return selectedPid_; }

  // What the operator does.
  bool JiaZaiShu();
  void setMode(TreeMode mode);     // the three action buttons
  bool save();                     // 确定
  bool remove();                   // delete
  void closeOrAbandon();           // 关闭 / 放弃
  void QingKongShuJu();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* makeInput(const TreeField& f);
  void nodeChanged(QTreeWidgetItem* current);
  bool loadTree(const QString& failText);
  // Reloads and reselects; false when a load failure told by `failText` ends the step.
  bool reloadExpanded(const QString& failText);
  bool granted(const Permission& p);
  void updateButtons();  // add below and change need a selected node
  void forgetSelected();  // after the node went: no id, empty inputs
  bool hasChildren(const QString& id) const;
  // Runs the in-use tests with `values` (:id, :name, :g); true, the operator told, when one
  // finds a row or the server failed (told as the delete's failure).
  bool inUse(const QVariantMap& values);
  int modeIndex() const { return static_cast<int>(mode_) - 1; }

  TreeEditorSetup setup_;
  ClientContext& context_;
  std::vector<QWidget*> inputs_;  // one per field
  TreeMode mode_ = TreeMode::None;
  QString selectedId_, selectedPid_;
  QString rowId_;  // the node whose stored values the inputs hold; empty after a failed read
  bool reloading_ = false;  // a reload reselects; that is not the operator selecting
};

class TreePicker;

// Opens `picker` (made with new; the kit's from then on) as every tree panel opens: the tree is
// loaded first and the picker is shown only when the load found rows. A failed load is told as the
// picker's loadFailed says, an empty tree with its emptyWarning (when it has one), and then
// nothing opens: QDialog::Rejected, `read` not run. ShuJuID and LinShi are emptied first and
// hold the choice afterwards.
int execPicker(TreePicker* picker, const std::function<void(int result)>& read = {});

// A tree to pick one node from (a record dialog's category, a member's level): "选择" or a
// double click writes the node's id to `ShuJuID` and its text to `LinShi`; "放弃" empties both.
class TreePicker : public QDialog {
  Q_OBJECT

 public:
  // `emptyWarning`: shown when the tree has no rows (empty: none).
  TreePicker(TreeSource source, ClientContext& context, QString emptyWarning = {}, QWidget* parent = nullptr);

  IdTreeView* tree = nullptr;
  QPushButton* chooseButton = nullptr;  // 选择
  QPushButton* giveUpButton = nullptr;  // 放弃
  QLineEdit* searchBox = nullptr;       // after addSearch(): typing selects the node of that name
  // A search box beside the buttons, focused when the picker opens: the text typed selects the
  // node whose whole text it is (the last of several such).
  void addSearch();
  // Set: the chosen node is read again, and one deleted since the tree was loaded is refused
  // with this warning (the tree reloads, the picker stays), so no dangling id is taken.
  QString goneWarning;
  // Set: a failed load shows this warning instead of calling GengXin_Data.
  QString loadFailed;

  // Loads the tree (execPicker does, before the picker is shown); false when the load failed.
  // No rows show emptyWarning and answer true; rowsLoaded() tells them apart.
  bool load();
  int rowsLoaded() const { return rows_; }
  void choose();
  void giveUp();

 protected:
  ~TreePicker() override = default;  // opened through execPicker, never on the stack

 private:
  friend int execPicker(TreePicker* picker, const std::function<void(int result)>& read);

  TreeSource source_;
  ClientContext& context_;
  QString emptyWarning_;
  int rows_ = 0;  // read by the last load
};

// A node chosen in a TreePicker: its id, its text, and its texts from the top level down.
struct PickedNode {
  QString id, name, path;
};

struct PickSetup {
  QString title{};
  QString emptyWarning{};  // see TreePicker
  QString goneWarning{};   // see TreePicker::goneWarning
  QString objectName{};
  QString loadFailed{};    // see TreePicker::loadFailed
  bool search = false;     // see TreePicker::addSearch
};

// A tree to choose one node from inside a window, hidden until opened (a record dialog's
// category panel over its inputs): open() loads the tree and shows it expanded when it has
// rows; "选择" or a double click on a node hides the panel and hands the node over, "放弃"
// hides it. With no node chosen by the operator "选择" does nothing.
class TreePanel : public QFrame {
  Q_OBJECT

 public:
  TreePanel(TreeSource source, ClientContext& context, QWidget* parent = nullptr);

  IdTreeView* tree = nullptr;
  QPushButton* chooseButton = nullptr;  // 选择
  QPushButton* giveUpButton = nullptr;  // 放弃

  // Shown when a load finds no rows (empty: nothing is said).
  QString emptyWarning;

  // Loads and shows the panel, the tree focused; false, and nothing shown, when the load
  // failed (told as JiaZaiShu tells it) or found no rows.
  bool open();
  // open() laid under `anchor` (a box of the panel's parent, with `button` beside it): as wide
  // as the box and its button, `least` at least, over what lies below, down to `downTo`'s foot
  // (160 pixels high at least) or, without it, as far down as the parent goes; high enough
  // for eight rows of the tree where the parent reaches further down.
  bool openBelow(QWidget* anchor, QWidget* button = nullptr, int least = 260, QWidget* downTo = nullptr);
  void choose();
  void giveUp();

 signals:
  void chosen(const jx::kit::PickedNode& node);

 private:
  TreeSource source_;
  ClientContext& context_;
};

// Opens a TreePicker of `source` through execModal and answers the node chosen, or nothing when
// the operator gave up. ShuJuID and LinShi are emptied first and hold the choice afterwards.
std::optional<PickedNode> pickNode(ClientContext& context, TreeSource source, const PickSetup& setup,
                                   QWidget* parent);

}  // namespace jx::kit

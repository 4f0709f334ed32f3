// The rights editor "操作权限管理": the fixed rights tree with a check box on every node, the
// granted rows of the selected node, and the three writes (add the ticked nodes, delete the
// ticked rows, clear every right of the operator). Shown modally by the operator list.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
namespace jx::kit {
class ClientContext;
}

class TJCaoZuoQuanXianGuanLi : public QDialog {
  Q_OBJECT

 public:
  // `ctx` (connection, sign-in fields, log writer) must outlive the dialog.
  explicit TJCaoZuoQuanXianGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QString CaoZuoYuanID;  // the operator whose rights are edited
  QString MingCheng;     // that operator's name, for the questions

  QTreeWidget* TreeView1 = nullptr;   // the rights vocabulary
  QTreeWidget* ListView1 = nullptr;   // granted rows: check box, 序号, ID (hidden), 操作权限
  QCheckBox* CheckBox1 = nullptr;     // ticks or unticks every list row
  QCheckBox* CheckBox2 = nullptr;     // 权限多选: the cascade of ticks
  QPushButton* SpeedButton1 = nullptr;  // 添加权限
  QPushButton* SpeedButton2 = nullptr;  // 删除权限
  QPushButton* SpeedButton3 = nullptr;  // 清空权限
  QWidget* TiShi = nullptr;             // busy notice

  void TreeView1Change(QTreeWidgetItem* node);
  void TreeView1Tick(QTreeWidgetItem* node);  // a check box of the tree was clicked
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void CheckBox1Click();
  void JiaZaiLieBiao();  // reloads the list for the owner name

  const QString& owner() const { return owner_; }
  std::vector<bool> ticks() const { return ticks_; }

 private:
  void syncTicks();
  void busy(bool on);
  // "是否确定<verb>：《owner》<what>", noting that the change takes effect at once.
  bool confirmChange(const QString& verb, const QString& what);

  jx::kit::ClientContext& ctx_;
  QString owner_;              // parent text of the listed rows
  std::vector<bool> ticks_;    // one flag per vocabulary node
  std::vector<QTreeWidgetItem*> items_;
  bool syncing_ = false;
};

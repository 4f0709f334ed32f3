// "操作员工选择": picks any operator of any company. The choice comes back in the main window's
// `ShuJuID` (number) and `LinShi` (name); "放弃" empties both.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace jx::shell::operators {
// The chooser's statement: every operator, or those whose number followed by name contains
// the typed text (`:p` is the pattern).
QString chooserSql(bool search);
}  // namespace jx::shell::operators

class TJCaoZuoYuanGongXuanZe : public QDialog {
  Q_OBJECT

 public:
  explicit TJCaoZuoYuanGongXuanZe(QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;   // 查询
  QPushButton* Button2 = nullptr;   // 放弃
  QTreeWidget* ListView1 = nullptr;
  QLabel* StatusBar1 = nullptr;

  void FormShow();
  void Button1Click();
  void Button2Click();
  void ListView1DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;  // Escape and the close box do nothing: a choice or "放弃" only

 private:
  bool fill(bool search, const QString& typed);
  void leave(int result);
  bool shownOnce_ = false;
  bool leaving_ = false;  // set by the two ways out; every other close is refused
};

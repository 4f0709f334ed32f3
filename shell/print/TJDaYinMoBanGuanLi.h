// "打印模板管理": the fixed catalogue of print templates (group, module, template), a preview of
// the selected template filled with the last print's staging data, and print and design of it.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/report/report.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
namespace jx::kit {
class ClientContext;
}

class TJDaYinMoBanGuanLi : public QWidget {
  Q_OBJECT

 public:
  // `ctx` (the program folder, staging tables and function checks) must outlive the window.
  explicit TJDaYinMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QTreeWidget* TreeView1 = nullptr;
  QPushButton* DaYin = nullptr;   // 打印
  QPushButton* SheJi = nullptr;   // 设计
  QPushButton* GuanBi = nullptr;  // 关闭
  QGroupBox* YuLanChuangKou = nullptr;  // 预览窗口

  // The template file of the selected node; empty when a group (a node with children) or
  // nothing is selected.
  const QString& currentFile() const { return currentFile_; }
  const jx::report::Report& report() const { return report_; }
  int previewPageCount() const;
  // The catalogue node with this text (the first one in tree order); nullptr when none.
  QTreeWidgetItem* findNode(const QString& text) const;

  void TreeView1Change(QTreeWidgetItem* node);
  void DaYinClick();
  void SheJiClick();
  void GuanBiClick();

 private:
  void showPreview();

  jx::kit::ClientContext& ctx_;
  jx::report::Report report_;
  QString currentFile_;
  QWidget* preview_ = nullptr;  // the embedded preview of report_
  QVBoxLayout* previewLayout_ = nullptr;
};

// Hooks the window into its menu command ("打印模板管理", docked). Also runs at start-up whenever
// this file is linked into the program.
void registerPrintWindows();

// "公司信息管理": the companies page by page (the head company starts with all of them, a branch
// with its own row; the queries search every company), the selected company's details below,
// add and change through the company dialog, delete (never the head company, never a company
// that still has staff), export and print. The kit's list window; this file holds its
// description and its actions.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

#include "kit/lists/list_window.h"

class QLineEdit;
class QPlainTextEdit;

namespace jx::kit { class Deferred; }
namespace jx::remote { class TBatch; }

namespace jx::staff {

jx::kit::QueryPanelSetup companyQueryPanel();

// The refusal shown before any question: the head company cannot be deleted; empty otherwise.
QString companyDeleteRefusal(const QString& number);
// The delete as one step of `batch`: the company row, only while no staff row names the
// company, expected to touch exactly one row (staff added meanwhile fail the batch).
void addCompanyDeleteStep(jx::remote::TBatch& batch, const QString& id, const QString& number);

}  // namespace jx::staff

class TJGongSiXinXiGuanLi : public jx::kit::ListWindow {
  Q_OBJECT

 public:
  // `ctx` must outlive the window.
  explicit TJGongSiXinXiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);
  ~TJGongSiXinXiGuanLi() override;

  // The company dialog ("1" add, "2" change, with the company number), shown modally.
  std::function<void(jx::kit::ClientContext&, QWidget*, const QString& mode, const QString& number)> openCompanyDialog;

  void ToolButton2Click();  // 添加
  void ToolButton3Click();  // 修改
  void ToolButton6Click();  // 删除

  // The details pane: the shown value of a column (GS_GongSiID … GS_ShuoMing, GS_JianJie).
  QString detail(const QString& column) const;
  QPlainTextEdit* JianJie = nullptr;  // 简介

 private:
  void TongJiTimer();  // reads the selected company into the pane
  void showDetails(const QHash<QString, QString>& values);  // empty: an empty pane

  std::unique_ptr<jx::kit::Deferred> tongJi_;
  QHash<QString, QLineEdit*> details_;  // by column
};

// Hooks the company list into the menu command "公司信息管理".
void registerCompanyListWindow();

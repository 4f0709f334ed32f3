// The salary template window: the templates' description, the template form and the commands.
#include "staff/TJGongZiMoBanGuanLi.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/document_number.h"
#include "kit/details_dialog.h"
#include "kit/inputs.h"
#include "kit/required_inputs.h"
#include "kit/texts.h"
#include "kit/tree_editor.h"
#include "kit/window_registry.h"
#include "kit/modal.h"
#include "staff/TJGongZiXiangMuXiangXi.h"
#include "staff/salary_templates.h"

namespace {

const QString kWindow = QStringLiteral("工资模板管理");
using jx::kit::kHello;
const QString kAdd = QStringLiteral("添加");
const QString kChange = QStringLiteral("修改");

jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx, TJGongZiMoBanGuanLi* w) {
  jx::kit::ListWindowSetup s;
  s.list = {.windowName = kWindow,
            .paged = false,
            .ticks = false,
            .countTable = jx::staff::kTemplateTable,
            .key = QStringLiteral("MB_ID"),
            .columns = {{QStringLiteral("MB_BianHao"), QStringLiteral("编号"), 118},
                        {QStringLiteral("MB_LeiBie"), QStringLiteral("类别"), 88},
                        {QStringLiteral("MB_MingCheng"), QStringLiteral("名称"), 118},
                        {QStringLiteral("MB_ShiJian"), QStringLiteral("更新时间"), 128}},
            .alternateOnly = true,
            .startDelayMs = 0,
            .scope = [&ctx] {
              return jx::kit::Condition{QStringLiteral("MB_GongSiID=:g"), {{QStringLiteral("g"), ctx.fields().GongSiID.trimmed()}}};
            },
            .startStatus = QStringLiteral("系统提示：当前共有 {n} 条工资模板。")};
  // One pane per item kind, beside the list, loaded as soon as a template or a pane is chosen.
  for (int kind = 0; kind < 3; ++kind) {
    const QString name = jx::staff::kSalaryKinds[kind];
    jx::kit::RelatedRows pane{name,
                              QStringLiteral("select PZ_ID,PZ_XiangMu,PZ_JinE,PZ_ShuoMing from ") + jx::staff::kItemTable +
                                  QStringLiteral(" where PZ_BianHao=:n and PZ_LeiXing=:l"),
                              QStringLiteral("MB_BianHao"),
                              {{QStringLiteral("PZ_ID"), QStringLiteral("ID"), 0, jx::kit::ColumnFormat::Text, true},
                               {QStringLiteral("PZ_XiangMu"), QStringLiteral("项目"), 118},
                               {QStringLiteral("PZ_JinE"), QStringLiteral("金额"), 88, jx::kit::ColumnFormat::Money},
                               {QStringLiteral("PZ_ShuoMing"), QStringLiteral("说明"), 118, jx::kit::ColumnFormat::Text, false, true}}};
    pane.binds = {{QStringLiteral("l"), name}};
    pane.loadedStatus = QStringLiteral("系统提示：当前共有 {n} 条") + name + QStringLiteral("。");
    pane.permissionWindow = kWindow;
    pane.actions = {{kAdd, kAdd, false, [w, kind] { w->addItem(kind); }},
                    {kChange, kChange, true, [w, kind] { w->changeItem(kind); }},
                    {QStringLiteral("删除"), QStringLiteral("删除"), true, [w, kind] { w->deleteItem(kind); }},
                    {QStringLiteral("更新"), {}, false, [w] { w->related()->TongJiTimer(); }}};
    s.related.push_back(std::move(pane));
  }
  s.relatedBeside = true;
  s.relatedDelayMs = 0;
  return s;
}

}  // namespace

TJGongZiMoBanGuanLi::TJGongZiMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx, this), parent) {
  setObjectName(QStringLiteral("TJGongZiMoBanGuanLi"));
  using jx::kit::command;
  auto& l = *list();
  setActions({jx::kit::refreshAction(l),
              command(this, "添加", "", false, &TJGongZiMoBanGuanLi::ToolButton2Click),
              command(this, "修改", "", true, &TJGongZiMoBanGuanLi::ToolButton3Click),
              command(this, "删除", "", true, &TJGongZiMoBanGuanLi::ToolButton4Click),
              jx::kit::exitAction(this)});

  // Widgets: the page 工资详细
  TabSheet1 = new QWidget;
  Label2 = new QLabel(TabSheet1);
  Edit1 = new QLineEdit(TabSheet1);
  SpeedButton1 = new QPushButton(QStringLiteral("…"), TabSheet1);
  SpeedButton1->setFixedWidth(28);
  Edit2 = new QLineEdit(TabSheet1);
  Memo1 = new QPlainTextEdit(TabSheet1);
  Memo1->setFixedHeight(60);
  Edit3 = jx::kit::numberBox(TabSheet1, QStringLiteral("0"), jx::kit::Digits::OnePoint);
  SpeedButton2 = new QPushButton(kAdd, TabSheet1);
  SpeedButton3 = new QPushButton(QStringLiteral("放弃"), TabSheet1);
  related()->insertPage(TabSheet1, QStringLiteral("工资详细"));
  related()->setMinimumWidth(related()->tabBar()->sizeHint().width() + 16);  // every tab's caption shows

  // Connections
  connect(SpeedButton1, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton3Click);
  connect(&l, &jx::kit::PagedList::rowSelected, this, &TJGongZiMoBanGuanLi::showTemplate);

  // Layout
  auto* info = new QGroupBox(QStringLiteral("模板信息"), TabSheet1);
  auto* form = new QFormLayout(info);
  form->addRow(QStringLiteral("编号："), Label2);
  auto* category = new QHBoxLayout;
  category->addWidget(Edit1, 1);
  category->addWidget(SpeedButton1);
  form->addRow(QStringLiteral("类别"), category);
  form->addRow(QStringLiteral("名称"), Edit2);
  form->addRow(QStringLiteral("说明"), Memo1);
  auto* commission = new QGroupBox(QStringLiteral("业务提成"), TabSheet1);
  auto* c = new QHBoxLayout(commission);
  c->addWidget(new QLabel(QStringLiteral("销售提成"), commission));
  c->addWidget(Edit3, 1);
  c->addWidget(new QLabel(QStringLiteral("提成百分比(0.1~1)"), commission));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton3);
  auto* right = new QVBoxLayout(TabSheet1);
  right->addWidget(info);
  right->addWidget(commission);
  right->addLayout(buttons);
  right->addStretch(1);
  resize(1028, 387);

  // Start: browsing, nothing selected
  setBrowsing(true);
  showTemplate(-1);
}

bool TJGongZiMoBanGuanLi::editing() const { return TabSheet1->isEnabled(); }

void TJGongZiMoBanGuanLi::setBrowsing(bool browsing) {
  TabSheet1->setEnabled(!browsing);
  list()->setEnabled(browsing);
  actions()->setEnabled(browsing);
  if (!browsing) related()->setCurrentWidget(TabSheet1);
}

void TJGongZiMoBanGuanLi::showTemplate(int row) {
  for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->clear();
  Memo1->clear();
  Label2->setText(row < 0 ? QString() : list()->cell(row, QStringLiteral("MB_BianHao")).trimmed());
  if (row < 0) return;
  jx::kit::runOrReport(context(), [this] {
    jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
    ds.CommandText = QStringLiteral("select top 1 * from ") + jx::staff::kTemplateTable + QStringLiteral(" where MB_BianHao=:b");
    ds.Params.set(QStringLiteral("b"), Label2->text());
    ds.Open();
    if (ds.IsEmpty()) {
      jx::ui::warning(this, kHello, QStringLiteral("当前工资模板不存在"));
      return;
    }
    Edit1->setText(ds.FieldByName(QStringLiteral("MB_LeiBie")).AsString().trimmed());
    Edit2->setText(ds.FieldByName(QStringLiteral("MB_MingCheng")).AsString().trimmed());
    Memo1->setPlainText(ds.FieldByName(QStringLiteral("MB_ShuoMing")).AsString().trimmed());
    Edit3->setText(ds.FieldByName(QStringLiteral("MB_JSFS1")).AsString().trimmed());
  });
}

void TJGongZiMoBanGuanLi::ToolButton2Click() {
  setBrowsing(false);
  jx::kit::startDocument(context(), Label2, jx::staff::kTemplatePrefix);
  SpeedButton2->setText(kAdd);
  for (QLineEdit* e : {Edit1, Edit2}) e->clear();
  Memo1->clear();
  Edit3->setText(QStringLiteral("0"));
  Edit1->setFocus();
}

void TJGongZiMoBanGuanLi::ToolButton3Click() {
  setBrowsing(false);
  SpeedButton2->setText(kChange);
  Edit1->setFocus();
}

void TJGongZiMoBanGuanLi::SpeedButton1Click() {
  auto& f = context().fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  // The own company's departments; a category is only their name.
  jx::kit::execModal(new jx::kit::TreePicker({QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("ID"),
                                               QStringLiteral("PID"), QStringLiteral("BM_MingCheng"),
                                               QStringLiteral("BM_GongSiID")},
                                              context(), {}, this));
  if (f.ShuJuID.isEmpty()) return;
  Edit1->setText(f.LinShi.trimmed());
  Edit2->setFocus();
}

void TJGongZiMoBanGuanLi::SpeedButton2Click() {
  using jx::kit::required;
  if (!jx::kit::checkRequired(this, {required(Edit1, QStringLiteral("类别不能为空")), required(Edit2, QStringLiteral("名称不能为空")),
                                     required(Edit3, QStringLiteral("销售提成不能为空"))}))
    return;
  // The payroll multiplies by the fraction: a value it cannot read is refused here, not when
  // every payroll of the database fails on it.
  if (!jx::staff::readableAmount(Edit3->text())) {
    jx::ui::warning(this, kHello, QStringLiteral("销售提成只能是数字，最多四位小数"));
    Edit3->setFocus();
    return;
  }
  const bool adding = SpeedButton2->text() == kAdd;
  if (adding && !jx::kit::runOrReport(context(), [&] { jx::kit::documentNumberIn(context(), Label2, jx::staff::kTemplatePrefix); }))
    return;
  const QString number = Label2->text().trimmed();
  const QDateTime now = context().ui().now();
  context().goData();
  QString existing;
  if (!jx::kit::runOrReport(context(), [&] {
        jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
        ds.CommandText = QStringLiteral("select top 1 MB_ID from ") + jx::staff::kTemplateTable + QStringLiteral(" where MB_BianHao=:b");
        ds.Params.set(QStringLiteral("b"), number);
        ds.Open();
        existing = ds.IsEmpty() ? QString() : ds.Fields(0).AsString();
      }))
    return;
  if (adding && !existing.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前编号已存在"));
    jx::kit::startDocument(context(), Label2, jx::staff::kTemplatePrefix);
    return;
  }
  if (!adding && existing.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前工资模板不存在或已删除"));
    return;
  }
  if (!jx::ui::question(this, kHello, adding ? QStringLiteral("是否添加当前工资模板") : QStringLiteral("是否修改当前模板信息")))
    return;
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  jx::staff::addTemplateSaveSteps(batch, adding,
                                  {number, context().fields().GongSiID.trimmed(), Edit1->text().trimmed(), Edit2->text().trimmed(),
                                   Memo1->toPlainText().trimmed(), Edit3->text().trimmed()},
                                  now);
  const QString action = adding ? QStringLiteral("添加工资模板") : QStringLiteral("修改工资模板");
  const jx::kit::LogEntry log{kWindow, action, adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"), action};
  try {
    context().addLog(batch, log);
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    // A number taken meanwhile (another till's 添加 in the same second) fails the insert.
    if (adding && e.kind() == "Constraint") {
      jx::ui::warning(this, kHello, QStringLiteral("当前编号已存在"));
      jx::kit::startDocument(context(), Label2, jx::staff::kTemplatePrefix);
      return;
    }
    jx::ui::warning(this, kHello, adding ? QStringLiteral("工资模板添加失败") : QStringLiteral("工资模板修改失败"));
    context().goData();
    return;
  }
  jx::ui::information(this, kHello, adding ? QStringLiteral("工资模板添加成功") : QStringLiteral("工资模板修改成功"));
  setBrowsing(true);
  list()->ChuShiTimer();
}

void TJGongZiMoBanGuanLi::SpeedButton3Click() {
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定放弃当前模板") + SpeedButton2->text())) return;
  setBrowsing(true);
  showTemplate(list()->selectedRow());
}

void TJGongZiMoBanGuanLi::ToolButton4Click() {
  const int row = list()->selectedRow();
  const QString number = selected(QStringLiteral("MB_BianHao"));
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除：《") + selected(QStringLiteral("MB_MingCheng")) + QStringLiteral("》工资模板") + "\r" +
                            QStringLiteral("注意：系统将会自动删除当前模板下全部工工资项目")))
    return;
  // A template that staff still name stays: their payroll would otherwise find no items.
  QString users;
  if (!jx::kit::runOrReport(context(), [&] {
        jx::remote::TClientDataSet ds(context().connection(), QStringLiteral("SQL"));
        ds.CommandText = QStringLiteral("select top 1 YG_ID from YGJBZL_YuanGongJibenXinXi_SJB where YG_GongZiMoKuai=:b");
        ds.Params.set(QStringLiteral("b"), number);
        ds.Open();
        users = ds.IsEmpty() ? QString() : ds.Fields(0).AsString();
      }))
    return;
  const QString inUse = QStringLiteral("当前工资模板还有员工使用，不能进行删除操作");
  if (!users.isEmpty()) {
    jx::ui::warning(this, kHello, inUse);
    return;
  }
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  jx::staff::addTemplateDeleteSteps(batch, number);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除工资模板"), QStringLiteral("删除成功"),
                              QStringLiteral("删除工资模板，删除编号：") + number};
  if (!jx::kit::commitWithLog(context(), batch, log, this, inUse, true)) return;
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("工资模板删除成功,"));
}

// ---- Items: the pane's commands have asked their permission and checked the selections.

void TJGongZiMoBanGuanLi::openItem(int kind, const QString& mode, const QString& id) {
  auto* dialog = new TJGongZiXiangMuXiangXi(context(), this);
  dialog->Var_GongNeng = mode;
  dialog->ID = id;
  dialog->LeiXing = jx::staff::kSalaryKinds[kind];
  dialog->Edit1->setText(Label2->text().trimmed());
  jx::kit::execModal(dialog);
  related()->TongJiTimer();
}

void TJGongZiMoBanGuanLi::addItem(int kind) { openItem(kind, QStringLiteral("1"), QString()); }

void TJGongZiMoBanGuanLi::changeItem(int kind) {
  openItem(kind, QStringLiteral("2"), related()->selected(kind, QStringLiteral("PZ_ID")));
}

void TJGongZiMoBanGuanLi::deleteItem(int kind) {
  const QString kindName = jx::staff::kSalaryKinds[kind];
  const QString name = related()->selected(kind, QStringLiteral("PZ_XiangMu"));
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除：《") + name + QStringLiteral("》") + kindName)) return;
  jx::remote::TBatch batch(context().connection(), QStringLiteral("GOSQL"));
  jx::remote::TParams id;
  id.set(QStringLiteral("i"), related()->selected(kind, QStringLiteral("PZ_ID")));
  batch.execute(QStringLiteral("Delete from ") + jx::staff::kItemTable + QStringLiteral(" where PZ_ID=:i"), id);
  const QString what = QStringLiteral("删除") + kindName;
  const jx::kit::LogEntry log{kWindow, what, QStringLiteral("删除成功"), what + QStringLiteral("：") + name};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QString(), true)) return;
  related()->pane(kind)->rows()->removeRow(related()->pane(kind)->selectedRow());
  jx::ui::information(this, kHello, kindName + QStringLiteral("删除成功,"));
}

void registerSalaryTemplateWindow() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongZiMoBanGuanLi(ctx); });
}

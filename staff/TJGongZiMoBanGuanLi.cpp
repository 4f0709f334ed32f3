// The salary template window: the templates' description, the template form and the commands.
#include "staff/TJGongZiMoBanGuanLi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTabBar>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/postings/document_number.h"
#include "kit/dialogs/required_inputs.h"
#include "kit/texts.h"
#include "kit/trees/tree_editor.h"
#include "kit/window_registry.h"
#include "kit/modal.h"
#include "staff/TJGongZiXiangMuXiangXi.h"
#include "staff/salary_template_list.h"
#include "staff/template_form.h"

namespace {

const QString& kWindow = jx::staff::kTemplateWindow;
using jx::kit::kHello;
const QString kAdd = QStringLiteral("添加");
const QString kChange = QStringLiteral("修改");

}  // namespace

// The setup receives four callbacks: the item panes' add, change and delete for a pane kind, and a
// refresh that recounts the panes through TongJiTimer. All of them capture this, so they work only
// while the window lives.
TJGongZiMoBanGuanLi::TJGongZiMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx,
                 jx::staff::templateWindowSetup(ctx, {[this](int kind) { addItem(kind); }, [this](int kind) { changeItem(kind); },
                                                      [this](int kind) { deleteItem(kind); },
                                                      [this] { related()->TongJiTimer(); }}),
                 parent) {
  setObjectName(QStringLiteral("TJGongZiMoBanGuanLi"));
  using jx::kit::command;
  auto& l = *list();
  setActions({jx::kit::refreshAction(l),
              command(this, "添加", "", false, &TJGongZiMoBanGuanLi::ToolButton2Click),
              command(this, "修改", "", true, &TJGongZiMoBanGuanLi::ToolButton3Click),
              command(this, "删除", "", true, &TJGongZiMoBanGuanLi::ToolButton4Click),
              jx::kit::exitAction(this)});

  // Widgets: the page 工资详细
  TabSheet1 = form_ = new jx::staff::TemplateForm;
  // The window's named members point at the form's own widgets, so the handlers below can reach
  // them directly.
  Label2 = form_->Label2, Edit1 = form_->Edit1, SpeedButton1 = form_->SpeedButton1, Edit2 = form_->Edit2;
  Memo1 = form_->Memo1, Edit3 = form_->Edit3, SpeedButton2 = form_->SpeedButton2, SpeedButton3 = form_->SpeedButton3;
  related()->insertPage(TabSheet1, QStringLiteral("工资详细"));
  // The width is set after the page is inserted, so the tab bar's size hint already includes the
  // new caption.
  related()->setMinimumWidth(related()->tabBar()->sizeHint().width() + 16);  // every tab's caption shows

  // Connections
  connect(SpeedButton1, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton3Click);
  connect(&l, &jx::kit::PagedList::rowSelected, this, &TJGongZiMoBanGuanLi::showTemplate);

  // Layout
  setFixedSize(1028, 387);

  // Start: browsing, nothing selected
  setBrowsing(true);
  // With row -1, showTemplate empties the form and the number label.
  showTemplate(-1);
}

// Editing is read from the page's enabled state, which only setBrowsing changes; there is no
// separate flag to keep in step.
bool TJGongZiMoBanGuanLi::editing() const { return TabSheet1->isEnabled(); }

// Browsing and editing exclude each other. The list and the command bar are enabled only while the
// page is disabled, so a selection change cannot overwrite a template being typed.
void TJGongZiMoBanGuanLi::setBrowsing(bool browsing) {
  TabSheet1->setEnabled(!browsing);
  list()->setEnabled(browsing);
  actions()->setEnabled(browsing);
  // The page is brought to the front on edit, so its inputs are visible even when an item pane was
  // showing.
  if (!browsing) related()->setCurrentWidget(TabSheet1);
}

// The form is cleared first, so a failed or missing read leaves it empty rather than showing the
// previous template. The number comes from the list cell MB_BianHao, trimmed.
void TJGongZiMoBanGuanLi::showTemplate(int row) {
  form_->clear();
  Label2->setText(row < 0 ? QString() : list()->cell(row, QStringLiteral("MB_BianHao")).trimmed());
  if (row < 0) return;
  // The read runs under runOrReport, which reports data errors. A template deleted meanwhile gets
  // the warning and leaves an empty form with the number still shown.
  jx::kit::runOrReport(context(), [this] {
    const auto t = jx::staff::readTemplate(context().connection(), Label2->text());
    if (!t) {
      jx::ui::warning(this, kHello, QStringLiteral("当前工资模板不存在"));
      return;
    }
    form_->setTemplate(*t);
  });
}

void TJGongZiMoBanGuanLi::ToolButton2Click() {
  setBrowsing(false);
  // A number with kTemplatePrefix is proposed into Label2 at once. On 确定 the add path calls
  // documentNumberIn on the same label before the existence check.
  jx::kit::startDocument(context(), Label2, jx::staff::kTemplatePrefix);
  SpeedButton2->setText(kAdd);
  form_->clear(QStringLiteral("0"));
  Edit1->setFocus();
}

// 修改 keeps the shown values and number. Only the caption set here tells SpeedButton2Click which
// path to take.
void TJGongZiMoBanGuanLi::ToolButton3Click() {
  setBrowsing(false);
  SpeedButton2->setText(kChange);
  Edit1->setFocus();
}

void TJGongZiMoBanGuanLi::SpeedButton1Click() {
  // The own company's departments; a category is only their name.
  const auto node = jx::kit::pickNode(context(),
                                      {QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("ID"), QStringLiteral("PID"),
                                       QStringLiteral("BM_MingCheng"), QStringLiteral("BM_GongSiID")},
                                      {.title = QStringLiteral("类别")}, this);
  // When nothing is picked the category stays as it was. Only the node's name goes into Edit1, not
  // its ID.
  if (!node) return;
  Edit1->setText(node->name);
  Edit2->setFocus();
}

void TJGongZiMoBanGuanLi::SpeedButton2Click() {
  using jx::kit::required;
  // The checks stop at the first blank input of the three.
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
  // The mode is read from the 确定 button's caption. kAdd and kChange must stay equal to what
  // ToolButton2Click and ToolButton3Click set.
  const bool adding = SpeedButton2->text() == kAdd;
  // If the number cannot be obtained, the failure is reported and nothing is written.
  if (adding && !jx::kit::runOrReport(context(), [&] { jx::kit::documentNumberIn(context(), Label2, jx::staff::kTemplatePrefix); }))
    return;
  const QString number = Label2->text().trimmed();
  const QDateTime now = context().ui().now();
  context().goData();
  bool exists = false;
  // A failed lookup aborts without writing. Otherwise an add must find no template with this
  // number, and a change must still find one.
  if (!jx::kit::runOrReport(context(), [&] {
        exists = jx::staff::anyRow(context().connection(), jx::staff::kTemplateTable, QStringLiteral("MB_BianHao"), number);
      }))
    return;
  if (adding && exists) return numberTaken();
  if (!adding && !exists) {
    jx::ui::warning(this, kHello, QStringLiteral("当前工资模板不存在或已删除"));
    return;
  }
  if (!jx::ui::question(this, kHello, adding ? QStringLiteral("是否添加当前工资模板") : QStringLiteral("是否修改当前模板信息")))
    return;
  // The template steps and the log row go into one batch, which a single batch.run() sends.
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  // The company number stored with the template is the context's GongSiID, trimmed. The time is
  // the one read before the round trips.
  jx::staff::addTemplateSaveSteps(batch, adding, form_->typed(context().fields().GongSiID.trimmed()), now);
  const QString action = adding ? QStringLiteral("添加工资模板") : QStringLiteral("修改工资模板");
  const jx::kit::LogEntry log{kWindow, action, adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"), action};
  try {
    context().addLog(batch, log);
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    // A number taken meanwhile (another till's 添加 in the same second) fails the insert.
    if (adding && e.kind() == jx::remote::RemoteError::Kind::Constraint) return numberTaken();
    // Any other failure shows the warning and stays in editing mode, so 确定 can be pressed again
    // with the same input.
    jx::ui::warning(this, kHello, adding ? QStringLiteral("工资模板添加失败") : QStringLiteral("工资模板修改失败"));
    context().goData();
    return;
  }
  jx::ui::information(this, kHello, adding ? QStringLiteral("工资模板添加成功") : QStringLiteral("工资模板修改成功"));
  // Only after a successful run does the window return to browsing and reload the list, so the
  // saved template appears there.
  setBrowsing(true);
  list()->ChuShiTimer();
}

// A fresh number is proposed and editing continues, so the next 确定 tries again with it.
void TJGongZiMoBanGuanLi::numberTaken() {
  jx::ui::warning(this, kHello, QStringLiteral("当前编号已存在"));
  jx::kit::startDocument(context(), Label2, jx::staff::kTemplatePrefix);
}

void TJGongZiMoBanGuanLi::SpeedButton3Click() {
  // The 确定 button's caption ("添加" or "修改") completes the question text.
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定放弃当前模板") + SpeedButton2->text())) return;
  setBrowsing(true);
  // Typed values are discarded by showing the selected row's stored template again.
  showTemplate(list()->selectedRow());
}

void TJGongZiMoBanGuanLi::ToolButton4Click() {
  // The row index is taken before the question and the round trips, so the row removed later is
  // the one whose number was checked.
  const int row = list()->selectedRow();
  const QString number = selected(QStringLiteral("MB_BianHao"));
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除：《") + selected(QStringLiteral("MB_MingCheng")) + QStringLiteral("》工资模板") + "\r" +
                            QStringLiteral("注意：系统将会自动删除当前模板下全部工工资项目")))
    return;
  // A template that staff still name stays: their payroll would otherwise find no items.
  bool used = false;
  // A failed lookup stops the delete. Any staff row whose YG_GongZiMoKuai equals the number blocks
  // it.
  if (!jx::kit::runOrReport(context(), [&] {
        used = jx::staff::anyRow(context().connection(), QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"),
                                 QStringLiteral("YG_GongZiMoKuai"), number);
      }))
    return;
  const QString inUse = QStringLiteral("当前工资模板还有员工使用，不能进行删除操作");
  if (used) {
    jx::ui::warning(this, kHello, inUse);
    return;
  }
  jx::remote::TBatch batch(context().connection(), QStringLiteral("SQL"));
  jx::staff::addTemplateDeleteSteps(batch, number);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除工资模板"), QStringLiteral("删除成功"),
                              QStringLiteral("删除工资模板，删除编号：") + number};
  // When commitWithLog fails, the list keeps the row.
  if (!jx::kit::commitWithLog(context(), batch, log, this, QString(), true)) return;
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("工资模板删除成功,"));
}

// ---- Items: the pane's commands have asked their permission and checked the selections.

void TJGongZiMoBanGuanLi::openItem(int kind, const QString& mode, const QString& id) {
  // Mode "1" adds with an empty id, and "2" changes the item whose PZ_ID is passed. The item
  // dialog treats "0" as view.
  auto* dialog = new TJGongZiXiangMuXiangXi(context(), this);
  dialog->Var_GongNeng = mode;
  dialog->ID = id;
  // kind is used directly as an index into kSalaryKinds. The kind's name becomes LeiXing, which is
  // both the stored type and the dialog titles' first word.
  dialog->LeiXing = jx::staff::kSalaryKinds[kind];
  // The item dialog takes the template number from Edit1 and writes it as PZ_BianHao on add.
  dialog->Edit1->setText(Label2->text().trimmed());
  jx::kit::execModal(dialog);
  // The panes are recounted after the modal ends, whether or not anything was saved.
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
  // The item is deleted by the selected PZ_ID. The item name serves only the question and the log
  // row.
  id.set(QStringLiteral("i"), related()->selected(kind, QStringLiteral("PZ_ID")));
  batch.execute(QStringLiteral("Delete from ") + jx::staff::kItemTable + QStringLiteral(" where PZ_ID=:i"), id);
  const QString what = QStringLiteral("删除") + kindName;
  const jx::kit::LogEntry log{kWindow, what, QStringLiteral("删除成功"), what + QStringLiteral("：") + name};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QString(), true)) return;
  // The row leaves the pane only after the commit succeeds, so a failure leaves the pane
  // unchanged.
  related()->pane(kind)->rows()->removeRow(related()->pane(kind)->selectedRow());
  jx::ui::information(this, kHello, kindName + QStringLiteral("删除成功,"));
}

void registerSalaryTemplateWindow() {
  // The factory builds a new window on each call; the registration holds no instance.
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongZiMoBanGuanLi(ctx); });
}

// The salary template window: the template list, the template form and the three item pages.
#include "staff/TJGongZiMoBanGuanLi.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/money.h"
#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/document_number.h"
#include "kit/details_dialog.h"
#include "kit/paged_list.h"
#include "kit/tree_editor.h"
#include "kit/window_registry.h"
#include "kit/modal.h"
#include "staff/TJGongZiXiangMuXiangXi.h"
#include "staff/salary_templates.h"

namespace {

const QString kWindow = QStringLiteral("工资模板管理");
const QString kHello = QStringLiteral("您好");
const QString kAdd = QStringLiteral("添加");
const QString kChange = QStringLiteral("修改");

QTreeWidget* newList(const QStringList& captions, QWidget* parent) {
  auto* l = new QTreeWidget(parent);
  l->setRootIsDecorated(false);
  l->setHeaderLabels(captions);
  l->setColumnWidth(0, 0);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  return l;
}

QToolButton* newButton(const QString& text, QToolBar* bar) {
  auto* b = new QToolButton(bar);
  b->setText(text);
  bar->addWidget(b);
  return b;
}

QString amountText(const QString& stored) {
  const auto m = jx::Money::parse(stored.trimmed().toStdString());
  return m ? QString::fromStdString(m->format2()) : stored.trimmed();
}

}  // namespace

TJGongZiMoBanGuanLi::TJGongZiMoBanGuanLi(jx::kit::ClientContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("TJGongZiMoBanGuanLi"));
  // Widgets: the left half
  Panel1 = new QWidget(this);
  auto* bar = new QToolBar(Panel1);
  ToolButton0 = newButton(QStringLiteral("更新"), bar);
  ToolButton2 = newButton(kAdd, bar);
  ToolButton3 = newButton(kChange, bar);
  ToolButton4 = newButton(QStringLiteral("删除"), bar);
  ToolButton6 = newButton(QStringLiteral("退出"), bar);
  ListView1 = newList({QString(), QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("类别"),
                       QStringLiteral("名称"), QStringLiteral("更新时间")},
                      Panel1);
  StatusBar1 = new QLabel(Panel1);
  // The right half: the template form
  PageControl1 = new QTabWidget(this);
  TabSheet1 = new QWidget;
  Label2 = new QLabel(TabSheet1);
  Edit1 = new QLineEdit(TabSheet1);
  SpeedButton1 = new QPushButton(QStringLiteral("…"), TabSheet1);
  SpeedButton1->setFixedWidth(28);
  Edit2 = new QLineEdit(TabSheet1);
  Memo1 = new QPlainTextEdit(TabSheet1);
  Memo1->setFixedHeight(60);
  Edit3 = new QLineEdit(QStringLiteral("0"), TabSheet1);
  Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Edit3));
  SpeedButton2 = new QPushButton(kAdd, TabSheet1);
  SpeedButton3 = new QPushButton(QStringLiteral("放弃"), TabSheet1);
  PageControl1->addTab(TabSheet1, QStringLiteral("工资详细"));
  // The item pages
  for (int i = 0; i < 3; ++i) {
    ItemPage& p = pages[i];
    p.kind = jx::staff::kSalaryKinds[i];
    p.page = new QWidget;
    auto* pageBar = new QToolBar(p.page);
    p.add = newButton(kAdd, pageBar);
    p.change = newButton(kChange, pageBar);
    p.remove = newButton(QStringLiteral("删除"), pageBar);
    p.refresh = newButton(QStringLiteral("更新"), pageBar);
    p.list = newList({QString(), QStringLiteral("序号"), QStringLiteral("ID"), QStringLiteral("项目"),
                      QStringLiteral("金额"), QStringLiteral("说明")},
                     p.page);
    p.list->setColumnHidden(2, true);
    p.status = new QLabel(p.page);
    auto* v = new QVBoxLayout(p.page);
    v->addWidget(pageBar);
    v->addWidget(p.list, 1);
    v->addWidget(p.status);
    PageControl1->addTab(p.page, p.kind);
  }

  // Connections
  connect(ToolButton0, &QToolButton::clicked, this, &TJGongZiMoBanGuanLi::ToolButton0Click);
  connect(ToolButton2, &QToolButton::clicked, this, &TJGongZiMoBanGuanLi::ToolButton2Click);
  connect(ToolButton3, &QToolButton::clicked, this, &TJGongZiMoBanGuanLi::ToolButton3Click);
  connect(ToolButton4, &QToolButton::clicked, this, &TJGongZiMoBanGuanLi::ToolButton4Click);
  connect(ToolButton6, &QToolButton::clicked, this, [this] { jx::kit::confirmClose(this); });
  connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TJGongZiMoBanGuanLi::ListView1Change);
  connect(SpeedButton1, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton1Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton2Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJGongZiMoBanGuanLi::SpeedButton3Click);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (index >= 1) refreshItems(pages[index - 1]);
  });
  for (ItemPage& p : pages) {
    connect(p.add, &QToolButton::clicked, this, [this, &p] { addItem(p); });
    connect(p.change, &QToolButton::clicked, this, [this, &p] { changeItem(p); });
    connect(p.remove, &QToolButton::clicked, this, [this, &p] { deleteItem(p); });
    connect(p.refresh, &QToolButton::clicked, this, [this, &p] { refreshItems(p); });
    connect(p.list, &QTreeWidget::itemSelectionChanged, this, [this, &p] {
      const bool row = selectedRow(p.list) >= 0;
      p.change->setEnabled(row);
      p.remove->setEnabled(row);
    });
  }

  // Layout
  auto* left = new QVBoxLayout(Panel1);
  left->addWidget(bar);
  left->addWidget(ListView1, 1);
  left->addWidget(StatusBar1);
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
  auto* all = new QHBoxLayout(this);
  all->addWidget(Panel1, 1);
  all->addWidget(PageControl1, 1);
  resize(1028, 387);

  // Start: browsing, nothing selected
  setBrowsing(true);
  showTemplate(false);
  setWindowTitle(kWindow);
}

void TJGongZiMoBanGuanLi::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  ToolButton0Click();
}

bool TJGongZiMoBanGuanLi::granted(const QString& action) { return ctx_.functionGranted(kWindow, action); }

bool TJGongZiMoBanGuanLi::editing() const { return TabSheet1->isEnabled(); }

int TJGongZiMoBanGuanLi::selectedRow(QTreeWidget* list) const {
  QTreeWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
}

void TJGongZiMoBanGuanLi::setBrowsing(bool browsing) {
  TabSheet1->setEnabled(!browsing);
  Panel1->setEnabled(browsing);
  if (!browsing) PageControl1->setCurrentWidget(TabSheet1);
}

void TJGongZiMoBanGuanLi::showTemplate(bool shown) {
  ToolButton3->setEnabled(shown);
  ToolButton4->setEnabled(shown);
  for (ItemPage& p : pages) {
    p.add->setEnabled(shown);
    if (!shown) {
      p.change->setEnabled(false);
      p.remove->setEnabled(false);
      p.list->clear();
    }
  }
  if (!shown) {
    Label2->clear();
    Edit1->clear();
    Edit2->clear();
    Memo1->clear();
    Edit3->clear();
  }
}

void TJGongZiMoBanGuanLi::ToolButton0Click() {
  jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select MB_BianHao,MB_LeiBie,MB_MingCheng,MB_ShiJian from ") + jx::staff::kTemplateTable +
                   QStringLiteral(" where MB_GongSiID=:g");
  ds.Params.set(QStringLiteral("g"), ctx_.fields().GongSiID.trimmed());
  if (!jx::kit::openOrReport(ctx_, ds)) return;
  ListView1->clear();
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(ListView1);
    item->setText(1, QString::number(++n));
    for (int c = 0; c < 4; ++c) item->setText(c + 2, ds.Fields(c).AsString());
  }
  jx::kit::PagedList::alternateRows(ListView1);
  StatusBar1->setText(QStringLiteral("系统提示：当前共有 %1 条工资模板。").arg(n));
  showTemplate(false);
}

void TJGongZiMoBanGuanLi::ListView1Change() {
  const int row = selectedRow(ListView1);
  if (row < 0) {
    showTemplate(false);
    return;
  }
  Label2->setText(ListView1->topLevelItem(row)->text(2).trimmed());
  jx::kit::runOrReport(ctx_, [this] {
    jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
    ds.CommandText = QStringLiteral("select top 1 * from ") + jx::staff::kTemplateTable + QStringLiteral(" where MB_BianHao=:b");
    ds.Params.set(QStringLiteral("b"), Label2->text());
    ds.Open();
    if (ds.IsEmpty()) {
      jx::ui::warning(this, kHello, QStringLiteral("当前工资模板不存在"));
      return;
    }
    showTemplate(true);
    Edit1->setText(ds.FieldByName(QStringLiteral("MB_LeiBie")).AsString().trimmed());
    Edit2->setText(ds.FieldByName(QStringLiteral("MB_MingCheng")).AsString().trimmed());
    Memo1->setPlainText(ds.FieldByName(QStringLiteral("MB_ShuoMing")).AsString().trimmed());
    Edit3->setText(ds.FieldByName(QStringLiteral("MB_JSFS1")).AsString().trimmed());
    const int page = PageControl1->currentIndex();
    if (page >= 1) refreshItems(pages[page - 1]);
  });
}

void TJGongZiMoBanGuanLi::ToolButton2Click() {
  if (!granted(kAdd)) return;
  setBrowsing(false);
  jx::kit::startDocument(ctx_, Label2, jx::staff::kTemplatePrefix);
  SpeedButton2->setText(kAdd);
  Edit1->clear();
  Edit2->clear();
  Memo1->clear();
  Edit3->setText(QStringLiteral("0"));
  Edit1->setFocus();
}

void TJGongZiMoBanGuanLi::ToolButton3Click() {
  if (!granted(kChange)) return;
  setBrowsing(false);
  SpeedButton2->setText(kChange);
  Edit1->setFocus();
}

void TJGongZiMoBanGuanLi::SpeedButton1Click() {
  auto& f = ctx_.fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  // The own company's departments; a category is only their name.
  jx::kit::execModal(new jx::kit::TreePicker({QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("ID"),
                                               QStringLiteral("PID"), QStringLiteral("BM_MingCheng"),
                                               QStringLiteral("BM_GongSiID")},
                                              ctx_, {}, this));
  if (f.ShuJuID.isEmpty()) return;
  Edit1->setText(f.LinShi.trimmed());
  Edit2->setFocus();
}

void TJGongZiMoBanGuanLi::SpeedButton2Click() {
  const struct {
    QLineEdit* box;
    const char* text;
  } required[] = {{Edit1, "类别不能为空"}, {Edit2, "名称不能为空"}, {Edit3, "销售提成不能为空"}};
  for (const auto& r : required)
    if (r.box->text().trimmed().isEmpty()) {
      jx::ui::warning(this, kHello, QString::fromUtf8(r.text));
      r.box->setFocus();
      return;
    }
  // The payroll multiplies by the fraction: a value it cannot read is refused here, not when
  // every payroll of the database fails on it.
  if (!jx::staff::readableAmount(Edit3->text())) {
    jx::ui::warning(this, kHello, QStringLiteral("销售提成只能是数字，最多四位小数"));
    Edit3->setFocus();
    return;
  }
  const bool adding = SpeedButton2->text() == kAdd;
  if (adding && !jx::kit::runOrReport(ctx_, [&] { jx::kit::documentNumberIn(ctx_, Label2, jx::staff::kTemplatePrefix); }))
    return;
  const QString number = Label2->text().trimmed();
  const QDateTime now = ctx_.ui().now();
  ctx_.goData();
  QString existing;
  if (!jx::kit::runOrReport(ctx_, [&] {
        jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
        ds.CommandText = QStringLiteral("select top 1 MB_ID from ") + jx::staff::kTemplateTable + QStringLiteral(" where MB_BianHao=:b");
        ds.Params.set(QStringLiteral("b"), number);
        ds.Open();
        existing = ds.IsEmpty() ? QString() : ds.Fields(0).AsString();
      }))
    return;
  if (adding && !existing.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前编号已存在"));
    jx::kit::startDocument(ctx_, Label2, jx::staff::kTemplatePrefix);
    return;
  }
  if (!adding && existing.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("当前工资模板不存在或已删除"));
    return;
  }
  if (!jx::ui::question(this, kHello, adding ? QStringLiteral("是否添加当前工资模板") : QStringLiteral("是否修改当前模板信息")))
    return;
  jx::remote::TParams p;
  p.set(QStringLiteral("b"), number).set(QStringLiteral("g"), ctx_.fields().GongSiID.trimmed());
  p.set(QStringLiteral("l"), Edit1->text().trimmed()).set(QStringLiteral("m"), Edit2->text().trimmed());
  p.set(QStringLiteral("s"), Memo1->toPlainText().trimmed()).set(QStringLiteral("f"), Edit3->text().trimmed());
  p.set(QStringLiteral("t"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
  if (adding) {
    // A number taken meanwhile fails the insert on the unique number.
    p.set(QStringLiteral("r"), now.toString(QStringLiteral("yyyy-MM-dd")));
    batch.execute(QStringLiteral("insert into ") + jx::staff::kTemplateTable +
                      QStringLiteral("(MB_BianHao,MB_GongSiID,MB_LeiBie,MB_MingCheng,MB_ShuoMing,MB_JSFS1,MB_ShiJian,MB_RiQi) "
                                     "values(:b,:g,:l,:m,:s,:f,:t,:r)"),
                  p, 1);
  } else {
    batch.execute(QStringLiteral("update ") + jx::staff::kTemplateTable +
                      QStringLiteral(" set MB_GongSiID=:g,MB_LeiBie=:l,MB_MingCheng=:m,MB_ShuoMing=:s,MB_JSFS1=:f,"
                                     "MB_ShiJian=:t where MB_BianHao=:b"),
                  p, 1);
  }
  const QString action = adding ? QStringLiteral("添加工资模板") : QStringLiteral("修改工资模板");
  const jx::kit::LogEntry log{kWindow, action, adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"), action};
  try {
    ctx_.addLog(batch, log);
    batch.run();
  } catch (const jx::remote::RemoteError& e) {
    if (adding && e.kind() == "Constraint") {
      jx::ui::warning(this, kHello, QStringLiteral("当前编号已存在"));
      jx::kit::startDocument(ctx_, Label2, jx::staff::kTemplatePrefix);
      return;
    }
    jx::ui::warning(this, kHello, adding ? QStringLiteral("工资模板添加失败") : QStringLiteral("工资模板修改失败"));
    ctx_.goData();
    return;
  }
  jx::ui::information(this, kHello, adding ? QStringLiteral("工资模板添加成功") : QStringLiteral("工资模板修改成功"));
  setBrowsing(true);
  ToolButton0Click();
}

void TJGongZiMoBanGuanLi::SpeedButton3Click() {
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定放弃当前模板") + SpeedButton2->text())) return;
  setBrowsing(true);
}

void TJGongZiMoBanGuanLi::ToolButton4Click() {
  const int row = selectedRow(ListView1);
  if (row < 0 || !granted(QStringLiteral("删除"))) return;
  const QString number = ListView1->topLevelItem(row)->text(2).trimmed();
  const QString name = ListView1->topLevelItem(row)->text(4).trimmed();
  if (!jx::ui::question(this, kHello,
                        QStringLiteral("是否确定删除：《") + name + QStringLiteral("》工资模板") + "\r" +
                            QStringLiteral("注意：系统将会自动删除当前模板下全部工工资项目")))
    return;
  // A template that staff still name stays: their payroll would otherwise find no items.
  QString users;
  if (!jx::kit::runOrReport(ctx_, [&] {
        jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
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
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("SQL"));
  jx::staff::addTemplateDeleteSteps(batch, number);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除工资模板"), QStringLiteral("删除成功"),
                              QStringLiteral("删除工资模板，删除编号：") + number};
  if (!jx::kit::commitWithLog(ctx_, batch, log, this, inUse, true)) return;
  delete ListView1->takeTopLevelItem(row);
  jx::ui::information(this, kHello, QStringLiteral("工资模板删除成功,"));
}

void TJGongZiMoBanGuanLi::refreshItems(ItemPage& p) {
  jx::remote::TClientDataSet ds(ctx_.connection(), QStringLiteral("SQL"));
  ds.CommandText = QStringLiteral("select PZ_ID,PZ_XiangMu,PZ_JinE,PZ_ShuoMing from ") + jx::staff::kItemTable +
                   QStringLiteral(" where PZ_BianHao=:b and PZ_LeiXing=:l");
  ds.Params.set(QStringLiteral("b"), Label2->text().trimmed());
  ds.Params.set(QStringLiteral("l"), p.kind);
  if (!jx::kit::openOrReport(ctx_, ds)) return;
  p.list->clear();
  int n = 0;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    auto* item = new QTreeWidgetItem(p.list);
    item->setText(1, QString::number(++n));
    item->setText(2, ds.Fields(0).AsString());
    item->setText(3, ds.Fields(1).AsString());
    item->setText(4, amountText(ds.Fields(2).AsString()));
    item->setText(5, ds.Fields(3).AsString());
  }
  jx::kit::PagedList::alternateRows(p.list);
  p.change->setEnabled(false);
  p.remove->setEnabled(false);
  p.status->setText(QStringLiteral("系统提示：当前共有 %1 条").arg(n) + p.kind + QStringLiteral("。"));
}

void TJGongZiMoBanGuanLi::openItem(ItemPage& p, const QString& mode, const QString& id) {
  auto* dialog = new TJGongZiXiangMuXiangXi(ctx_, this);
  dialog->Var_GongNeng = mode;
  dialog->ID = id;
  dialog->LeiXing = p.kind;
  dialog->Edit1->setText(Label2->text().trimmed());
  jx::kit::execModal(dialog);
  refreshItems(p);
}

void TJGongZiMoBanGuanLi::addItem(ItemPage& p) {
  if (granted(kAdd)) openItem(p, QStringLiteral("1"), QString());
}

void TJGongZiMoBanGuanLi::changeItem(ItemPage& p) {
  const int row = selectedRow(p.list);
  if (row >= 0 && granted(kChange)) openItem(p, QStringLiteral("2"), p.list->topLevelItem(row)->text(2).trimmed());
}

void TJGongZiMoBanGuanLi::deleteItem(ItemPage& p) {
  const int row = selectedRow(p.list);
  if (row < 0 || !granted(QStringLiteral("删除"))) return;
  const QString name = p.list->topLevelItem(row)->text(3).trimmed();
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除：《") + name + QStringLiteral("》") + p.kind)) return;
  jx::remote::TBatch batch(ctx_.connection(), QStringLiteral("GOSQL"));
  jx::remote::TParams id;
  id.set(QStringLiteral("i"), p.list->topLevelItem(row)->text(2).trimmed());
  batch.execute(QStringLiteral("Delete from ") + jx::staff::kItemTable + QStringLiteral(" where PZ_ID=:i"), id);
  const QString what = QStringLiteral("删除") + p.kind;
  const jx::kit::LogEntry log{kWindow, what, QStringLiteral("删除成功"), what + QStringLiteral("：") + name};
  if (!jx::kit::commitWithLog(ctx_, batch, log, this, QString(), true)) return;
  delete p.list->takeTopLevelItem(row);
  jx::ui::information(this, kHello, p.kind + QStringLiteral("删除成功,"));
}

void registerSalaryTemplateWindow() {
  jx::kit::registerWindow(kWindow, [](jx::kit::ClientContext& ctx) { return new TJGongZiMoBanGuanLi(ctx); });
}

// The product list's description, its search panel and its special actions.
#include "stock/products/TJChanPinXinXiGuanLi.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/print_staging.h"
#include "kit/tree_editor.h"
#include "kit/tree_view.h"
#include "kit/modal.h"
#include "stock/products/TJChanPinXiangXiXinXi.h"
#include "stock/public/product_search.h"

namespace {

const QString kWindow = QStringLiteral("产品信息管理");
const QString kTable = QStringLiteral("XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
const QString kHello = QStringLiteral("您好");
const QString kFound = QStringLiteral("系统提示：系统共查询到 {n} 条产品信息，合计：{m} 页，每页{k} 条。 ");

const jx::kit::TreeSource& categories() {
  static const jx::kit::TreeSource s{QStringLiteral("XSYW_ChanPinLeiBieXiangXi_SJB"), QStringLiteral("ID"),
                                     QStringLiteral("PID"), QStringLiteral("LB_MingCheng"), QStringLiteral("LB_GongSiID")};
  return s;
}

}  // namespace

namespace jx::stock {

jx::kit::PagedListSetup productListSetup(std::function<QString()> company) {
  using jx::kit::ColumnFormat;
  jx::kit::PagedListSetup s;
  s.windowName = kWindow;
  s.countTable = kTable;
  s.key = QStringLiteral("CP_ID");
  s.selectStr = QStringLiteral("CP_ID,CP_BianHao,CP_MingCheng,CP_LeiXing,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShangJiaID,CP_ShuoMing,CP_ShuLiang");
  s.columns = {{"CP_BianHao", QStringLiteral("编号"), 98},
               {"CP_MingCheng", QStringLiteral("名称"), 158},
               {"CP_LeiXing", QStringLiteral("类型"), 88},
               {"CP_GuiGe", QStringLiteral("规格"), 58},
               {"CP_DanWei", QStringLiteral("单位"), 58},
               {"CP_XiaoShouJia", QStringLiteral("单价"), 88, ColumnFormat::Money},
               {"CP_ShuLiang", QStringLiteral("库存数量"), 68, ColumnFormat::Count},
               {"CP_ShuoMing", QStringLiteral("说明"), 168, ColumnFormat::Text, false, true}};
  s.scope = [company = std::move(company)] {
    return jx::kit::Condition{QStringLiteral("CP_GongSiID=:g"), {{QStringLiteral("g"), company()}}};
  };
  s.startStatus = QStringLiteral("系统提示：共有 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
  s.printTitle = QStringLiteral("产品信息详细表");
  s.printQuestion = QStringLiteral("是否打印当前选择产品信息");
  s.printTemplate = QStringLiteral("公司产品信息");
  return s;
}

}  // namespace jx::stock

namespace {
jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  s.list = jx::stock::productListSetup([&ctx] { return ctx.fields().GongSiID.trimmed(); });
  return s;
}
}  // namespace

TJChanPinXinXiGuanLi::TJChanPinXinXiGuanLi(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx), parent) {
  setObjectName("TJChanPinXinXiGuanLi");
  openDetails = [this](const QString& mode, const QString& number) { openProductDetails(context(), this, mode, number); };
  auto& l = *list();

  // Widgets: the search panel
  auto* panel = new QWidget;
  PageControl1 = new QTabWidget(panel);
  auto* searchPage = new QWidget;
  auto* quick = new QGroupBox(QStringLiteral("快速查询"), searchPage);
  Edit1 = new QLineEdit(quick);
  Edit1->setPlaceholderText(QStringLiteral("请输入编号、名称、简码查询"));
  Edit1->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
  SpeedButton7 = new QPushButton(QStringLiteral("查询"), quick);
  auto* advanced = new QGroupBox(QStringLiteral("高级查询"), searchPage);
  ComboBox1 = new QComboBox(advanced);
  ComboBox1->setEditable(true);
  ComboBox1->lineEdit()->setReadOnly(true);
  SpeedButton12 = new QToolButton(advanced);
  SpeedButton12->setText(QStringLiteral("…"));
  ComboBox2 = new QComboBox(advanced);
  ComboBox2->setEditable(true);
  ComboBox2->addItems(jx::stock::productTypes());
  ComboBox2->setCurrentIndex(-1);
  Edit2 = new QLineEdit(advanced);
  Edit3 = new QLineEdit(advanced);
  Edit3->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Edit3));
  SpeedButton14 = new QPushButton(QStringLiteral("查询"), advanced);
  SpeedButton3 = new QPushButton(QStringLiteral("重置"), advanced);
  TreeView1 = new jx::kit::IdTreeView;
  PageControl1->addTab(searchPage, QStringLiteral("产品查询"));
  PageControl1->addTab(TreeView1, QStringLiteral("产品类别"));

  // Connections
  connect(SpeedButton7, &QPushButton::clicked, this, &TJChanPinXinXiGuanLi::SpeedButton7Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TJChanPinXinXiGuanLi::SpeedButton7Click);
  connect(SpeedButton14, &QPushButton::clicked, this, &TJChanPinXinXiGuanLi::SpeedButton14Click);
  connect(ComboBox2->lineEdit(), &QLineEdit::returnPressed, this, &TJChanPinXinXiGuanLi::SpeedButton14Click);
  connect(Edit2, &QLineEdit::returnPressed, this, &TJChanPinXinXiGuanLi::SpeedButton14Click);
  connect(SpeedButton12, &QToolButton::clicked, this, &TJChanPinXinXiGuanLi::SpeedButton12Click);
  connect(SpeedButton3, &QPushButton::clicked, this, &TJChanPinXinXiGuanLi::SpeedButton3Click);
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, &TJChanPinXinXiGuanLi::TreeView1Change);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    if (index != 1) return;
    context().goData();
    const auto n = TreeView1->JiaZaiShu(context(), categories());
    if (n && *n == 0) jx::ui::warning(this, kHello, QStringLiteral("类别为空，请添加产品类别信息"));
  });

  // Layout
  auto* quickRow = new QHBoxLayout(quick);
  quickRow->addWidget(Edit1, 1);
  quickRow->addWidget(SpeedButton7);
  auto* form = new QFormLayout(advanced);
  auto* categoryRow = new QHBoxLayout;
  categoryRow->addWidget(ComboBox1, 1);
  categoryRow->addWidget(SpeedButton12);
  form->addRow(QStringLiteral("类别"), categoryRow);
  form->addRow(QStringLiteral("类型"), ComboBox2);
  form->addRow(QStringLiteral("名称"), Edit2);
  form->addRow(QStringLiteral("单价"), Edit3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButton14);
  buttons->addWidget(SpeedButton3);
  form->addRow(buttons);
  auto* searchColumn = new QVBoxLayout(searchPage);
  searchColumn->addWidget(quick);
  searchColumn->addWidget(advanced);
  searchColumn->addStretch(1);
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  panelLayout->addWidget(PageControl1);
  setSidePanel(panel, 268);

  // Commands
  setActions({
      jx::kit::refreshAction(l),
      {QStringLiteral("添加"), QStringLiteral("产品信息添加"), QStringLiteral("添加"), false, [this] { ToolButton2Click(); }},
      {QStringLiteral("修改"), QStringLiteral("产品信息修改"), QStringLiteral("修改"), true, [this] { ToolButton3Click(); }},
      {QStringLiteral("详细"), QStringLiteral("产品信息详细"), QStringLiteral("详细"), true, [this] { ToolButton4Click(); }, true},
      {QStringLiteral("删除"), QStringLiteral("产品信息删除"), QStringLiteral("删除"), true, [this] { ToolButton5Click(); }},
      {QStringLiteral("标签"), {}, QStringLiteral("标签"), true, [this] { ToolButton10Click(); }},
      jx::kit::exportAction(l, this, QStringLiteral("产品信息导出")),
      jx::kit::printAction(l, this, QStringLiteral("产品信息打印")),
      jx::kit::exitAction(this, QStringLiteral("退出")),
  });
  // The popup's own "更新" refreshes the selected row only.
  QAction* GengXin = actions()->popup()->addAction(QStringLiteral("更新"));
  connect(GengXin, &QAction::triggered, this, &TJChanPinXinXiGuanLi::GengXinClick);
}

void TJChanPinXinXiGuanLi::SpeedButton7Click() {
  context().goData();
  list()->JinYongAnNiu();
  const QString typed = Edit1->text().trimmed();
  if (typed.isEmpty()) {
    jx::ui::warning(this, kHello, QStringLiteral("请输入查询信息"));
    Edit1->setFocus();
    return;
  }
  if (jx::stock::hasRefusedCharacter(typed)) {
    jx::ui::warning(this, QStringLiteral("警告"), QStringLiteral("输入有非法字符"));
    Edit1->setFocus();
    return;
  }
  list()->run({jx::stock::productTextCondition(typed), jx::kit::statusFrom(kFound), true});
}

void TJChanPinXinXiGuanLi::SpeedButton14Click() {
  context().goData();
  list()->JinYongAnNiu();
  jx::kit::Condition c;
  if (!ComboBox1->currentText().trimmed().isEmpty()) c.andAlso("CP_LeiBieID=:c", {{"c", categoryId_}});
  if (!ComboBox2->currentText().trimmed().isEmpty()) c.andAlso("CP_LeiXing=:t", {{"t", ComboBox2->currentText().trimmed()}});
  if (!Edit2->text().trimmed().isEmpty()) c.andAlso("CP_MingCheng=:n", {{"n", Edit2->text().trimmed()}});
  // Prices are stored as text: compared as numbers, so 12.50 is above 4 (a blank matches none).
  if (!Edit3->text().trimmed().isEmpty())
    c.andAlso("CAST(NULLIF(TRIM(CP_XiaoShouJia),'') AS NUMERIC)>=:price", {{"price", Edit3->text().trimmed()}});
  list()->run({c, jx::kit::statusFrom(kFound), true});
}

void TJChanPinXinXiGuanLi::SpeedButton12Click() {
  auto& f = context().fields();
  f.ShuJuID.clear();
  f.LinShi.clear();
  auto* picker = new jx::kit::TreePicker(categories(), context(), QStringLiteral("类别为空，请添加产品类别信息"), this);
  picker->setWindowTitle(QStringLiteral("产品类别"));
  jx::kit::execModal(picker);
  if (f.ShuJuID.isEmpty()) return;
  categoryId_ = f.ShuJuID;
  ComboBox1->setEditText(f.LinShi.trimmed());
}

void TJChanPinXinXiGuanLi::SpeedButton3Click() {
  Edit2->clear();
  Edit3->clear();
  ComboBox1->setEditText(QString());
  ComboBox2->setCurrentIndex(-1);
  ComboBox2->setEditText(QString());
}

void TJChanPinXinXiGuanLi::TreeView1Change() {
  const auto items = TreeView1->selectedItems();
  if (items.isEmpty()) return;
  categoryId_ = jx::kit::IdTreeView::nodeId(items.first());
  const QString status = QStringLiteral("系统提示：当前共") + items.first()->text(0).trimmed() +
                         QStringLiteral("查询到 {n} 条产品信息，合计：{m} 页，每页 {k} 条。 ");
  context().goData();
  list()->run({jx::stock::productCategoryCondition(categoryId_), jx::kit::statusFrom(status), true});
}

// The record commands' permissions are asked by the command bar before these run.
void TJChanPinXinXiGuanLi::ToolButton2Click() {
  openDetails(QStringLiteral("1"), {});
  list()->GengXin();
}

void TJChanPinXinXiGuanLi::ToolButton3Click() {
  const QString number = selected("CP_BianHao");
  if (number.isEmpty()) return;
  openDetails(QStringLiteral("2"), number);
  GengXinClick();
}

void TJChanPinXinXiGuanLi::ToolButton4Click() {
  const QString number = selected("CP_BianHao");
  if (!number.isEmpty()) openDetails(QStringLiteral("0"), number);
}

void TJChanPinXinXiGuanLi::GengXinClick() {
  context().goData();
  const int row = list()->selectedRow();
  const QString number = selected("CP_BianHao");
  if (row < 0 || number.isEmpty()) return;
  jx::remote::TClientDataSet ds(context().connection(), "SQL");
  ds.CommandText = "select CP_ID,CP_BianHao,CP_MingCheng,CP_LeiXing,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_ShangJiaID,CP_ShuoMing from " +
                   kTable + " where CP_BianHao=:n";
  ds.Params.set("n", number);
  try {
    ds.Open();
  } catch (const jx::remote::RemoteError&) {
    context().goData();
    return;
  }
  if (ds.IsEmpty()) return;
  QTreeWidgetItem* item = list()->listView()->topLevelItem(row);
  const auto& columns = list()->setup().columns;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].source == "CP_ShuLiang") continue;  // 库存数量 stays
    item->setText(static_cast<int>(i) + 3, ds.FieldByName(columns[i].source).AsString());
  }
}

void TJChanPinXinXiGuanLi::ToolButton5Click() {
  const int row = list()->selectedRow();
  const QString number = selected("CP_BianHao");
  if (row < 0) return;
  jx::remote::TClientDataSet gosql(context().connection(), "GOSQL");
  gosql.CommandText = "select count(KC_ID) from XSYW_ChanPinKuCunQingKuang_SJB where KC_BianHaoID=:n";
  gosql.Params.set("n", number);
  try {
    gosql.Open();
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(this, kHello, QStringLiteral("产品信息删除失败"));
    return;
  }
  if (!gosql.IsEmpty() && gosql.Fields(0).AsInteger() > 0) {
    jx::ui::warning(this, kHello, QStringLiteral("当前产品还有库存，不能进行删除操作"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除：《") + selected("CP_MingCheng") +
                                          QStringLiteral("》产品信息\n注意：系统将会自动删除当前产品全部信息")))
    return;
  // One batch: the custom fields, the pictures, the product and its log row, and only while no
  // stock row has appeared for it since the count.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  const auto n = jx::remote::TParams().set("n", number);
  batch.execute("update XSYW_ChanPinKuCunQingKuang_SJB set KC_BianHaoID=KC_BianHaoID where KC_BianHaoID=:n", n, 0);
  batch.execute("Delete from GG_GongGongZiDingXinXi_SJB where ZD_LeiBieID=:n", n);
  batch.execute("Delete from GG_GongGongTuPian_SJB where TP_LeiBieID=:n", n);
  batch.execute("Delete from " + kTable + " where CP_BianHao=:n", n);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除产品信息"), QStringLiteral("删除成功"), QStringLiteral("删除产品信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("产品信息删除失败"), true)) return;
  delete list()->listView()->takeTopLevelItem(row);
  jx::ui::information(this, kHello, QStringLiteral("产品信息删除成功"));
}

void TJChanPinXinXiGuanLi::ToolButton10Click() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  jx::kit::DanJu label;
  label.BiaoTi = QStringLiteral("产品信息详细表");
  label.BianHao = selected("CP_BianHao");
  int n = 1;
  for (const char* source : {"CP_BianHao", "CP_MingCheng", "CP_LeiXing", "CP_GuiGe", "CP_DanWei", "CP_XiaoShouJia", "CP_ShuLiang"})
    label.NeiRong[n++] = selected(source);
  label.TiShi = QStringLiteral("是否打印当前产品标签");
  label.MoBan = QStringLiteral("公司产品标签");
  jx::kit::DaYinDanJu(context(), label, this);
}

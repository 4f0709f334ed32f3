// The movement list's description, its two searches, the choosers, delete and print.
#include "stock/movements/TJKuCunBianDongQingKuang.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/lookup_text.h"
#include "kit/print_staging.h"
#include "kit/window_registry.h"
#include "staff/public/company_chooser.h"

namespace {

const QString kWindow = QStringLiteral("库存变动情况");
const QString kHello = QStringLiteral("您好");
const QString kHead = QStringLiteral("GS000001");

jx::kit::Condition ownScope(jx::kit::ClientContext& ctx) {
  const QString g = ctx.fields().GongSiID.trimmed();
  if (g == kHead) return {};  // the head company sees every company's vouchers
  return {QStringLiteral("BD_GongSiID=:g"), {{QStringLiteral("g"), g}}};
}

jx::kit::ListWindowSetup description(jx::kit::ClientContext& ctx) {
  jx::kit::ListWindowSetup s;
  auto& l = s.list;
  l.windowName = kWindow;
  l.countTable = QStringLiteral("XSYW_KuCunBianDing_SJB");
  l.fromStr = QStringLiteral(
      "XSYW_KuCunBianDing_SJB left join CZY_CaoZuoYuanGong_SJB on "
      "XSYW_KuCunBianDing_SJB.BD_CaoZuoYuanID=CZY_CaoZuoYuanGong_SJB.CZY_CaoZuoYuanID");
  l.key = QStringLiteral("BD_ID");
  l.selectStr = QStringLiteral("BD_ID,BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_ZhaiYao,CZY_XingMing,BD_ShiJian");
  l.columns = {{"BD_DanHao", QStringLiteral("单号"), 118},
               {"BD_LeiXing", QStringLiteral("类型"), 86},
               {"BD_HeJiShuLiAng", QStringLiteral("数量"), 58},
               {"BD_HeJiJinE", QStringLiteral("总价"), 78, jx::kit::ColumnFormat::Money},
               {"BD_ZhaiYao", QStringLiteral("摘要"), 158, jx::kit::ColumnFormat::Text, false, true},
               {"CZY_XingMing", QStringLiteral("操作员"), 78},
               {"BD_ShiJian", QStringLiteral("发生时间"), 120}};
  l.scope = [&ctx] { return ownScope(ctx); };
  l.startStatus = QStringLiteral("系统提示：共有 {n} 条库存变动信息，合计：{m} 页，每页{k} 条。 ");
  l.printTitle = QStringLiteral("库存变动详细表");
  // The lines of the selected voucher; a line whose product is gone still shows.
  s.related = {{QStringLiteral("产品信息"),
                QStringLiteral("select BD_DanHao,CP_MingCheng,CP_GuiGe,CP_DanWei,BD_ShuLiang,BD_DanJia,BD_HeJi,BD_ShuoMing "
                               "from XSYW_ChanPinKuCunBianDingXiangXi_SJB left join XSYW_ChanPinjiBenZiLiaoXiangXi_SJB on "
                               "XSYW_ChanPinKuCunBianDingXiangXi_SJB.BD_BianHaoID=XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao "
                               "where BD_DanHao=:n"),
                QStringLiteral("BD_DanHao"),
                {{"BD_DanHao", QStringLiteral("编号"), 118},
                 {"CP_MingCheng", QStringLiteral("名称"), 118},
                 {"CP_GuiGe", QStringLiteral("规格"), 68},
                 {"CP_DanWei", QStringLiteral("单位"), 50},
                 {"BD_ShuLiang", QStringLiteral("数量"), 50},
                 {"BD_DanJia", QStringLiteral("单价"), 68, jx::kit::ColumnFormat::Money},
                 {"BD_HeJi", QStringLiteral("合计"), 68, jx::kit::ColumnFormat::Money},
                 {"BD_ShuoMing", QStringLiteral("说明"), 158, jx::kit::ColumnFormat::Text, false, true}},
                QStringLiteral("系统提示：当前单共有 0 条产品信息。")}};
  s.related[0].loadedStatus = QStringLiteral("系统提示：当前单共有 {n} 条产品信息。");
  s.relatedBeside = true;
  return s;
}

}  // namespace

TJKuCunBianDongQingKuang::TJKuCunBianDongQingKuang(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, description(ctx), parent) {
  setObjectName("TJKuCunBianDongQingKuang");
  auto& l = *list();

  // Widgets
  auto* panel = new QWidget;
  auto* quick = new QGroupBox(QStringLiteral("快速查询"), panel);
  Edit1 = new QLineEdit(quick);
  Edit1->setPlaceholderText(QStringLiteral("请输入单号"));
  SpeedButton13 = new QToolButton(quick);
  SpeedButton13->setText(QStringLiteral("查询"));
  auto* cond = new QGroupBox(QStringLiteral("条件查询"), panel);
  ComboBox1 = new QComboBox(cond);
  ComboBox1->addItems({QStringLiteral("产品调拨"), QStringLiteral("产品出库"), QStringLiteral("产品入库")});
  ComboBox1->setCurrentIndex(-1);
  ComboBox1->setToolTip(QStringLiteral("请选择类型"));
  Edit2 = new QLineEdit(cond);
  Edit2->setEnabled(false);
  SpeedButton1 = new QToolButton(cond);
  SpeedButton1->setText(QStringLiteral("…"));
  Edit3 = new QLineEdit(cond);
  Edit3->setEnabled(false);
  SpeedButton7 = new QToolButton(cond);
  SpeedButton7->setText(QStringLiteral("…"));
  CalendarPicker1 = new QDateEdit(ctx.ui().now().date(), cond);
  CalendarPicker2 = new QDateEdit(ctx.ui().now().date(), cond);
  for (auto* d : {CalendarPicker1, CalendarPicker2}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
  }
  SpeedButton2 = new QToolButton(cond);
  SpeedButton2->setText(QStringLiteral("查询"));
  SpeedButton3 = new QToolButton(cond);
  SpeedButton3->setText(QStringLiteral("重置"));

  // Connections
  connect(SpeedButton13, &QToolButton::clicked, this, &TJKuCunBianDongQingKuang::SpeedButton13Click);
  connect(Edit1, &QLineEdit::returnPressed, this, &TJKuCunBianDongQingKuang::SpeedButton13Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &TJKuCunBianDongQingKuang::SpeedButton1Click);
  connect(SpeedButton7, &QToolButton::clicked, this, &TJKuCunBianDongQingKuang::SpeedButton7Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TJKuCunBianDongQingKuang::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TJKuCunBianDongQingKuang::SpeedButton3Click);

  // Layout
  auto* quickRow = new QHBoxLayout(quick);
  quickRow->addWidget(Edit1, 1);
  quickRow->addWidget(SpeedButton13);
  auto* form = new QFormLayout(cond);
  form->addRow(QStringLiteral("类型"), ComboBox1);
  auto* opRow = new QHBoxLayout;
  opRow->addWidget(Edit2, 1);
  opRow->addWidget(SpeedButton1);
  form->addRow(QStringLiteral("操作员"), opRow);
  auto* gsRow = new QHBoxLayout;
  gsRow->addWidget(Edit3, 1);
  gsRow->addWidget(SpeedButton7);
  form->addRow(QStringLiteral("店铺"), gsRow);
  form->addRow(QStringLiteral("时间"), CalendarPicker1);
  form->addRow(QStringLiteral("至"), CalendarPicker2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButton2);
  buttons->addWidget(SpeedButton3);
  form->addRow(buttons);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(quick);
  column->addWidget(cond);
  column->addStretch(1);
  setSidePanel(panel, 218);

  // Commands
  setActions({jx::kit::refreshAction(l, QStringLiteral("更新")),
              {QStringLiteral("删除"), QStringLiteral("记录删除"), QStringLiteral("删除"), true, [this] { deleteVoucher(); }},
              jx::kit::exportAction(l, this, QStringLiteral("记录导出")),
              {QStringLiteral("打印"), QStringLiteral("记录打印"), QStringLiteral("打印"), true, [this] { printVoucher(); }},
              jx::kit::exitAction(this, QStringLiteral("退出"))});
}

void TJKuCunBianDongQingKuang::SpeedButton13Click() {
  context().goData();
  if (!list()->run({jx::kit::containsText({QStringLiteral("BD_DanHao")}, Edit1->text()),
                    jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条变动信息，合计：{m} 页，每页{k} 条。 ")), true}))
    jx::ui::warning(this, kHello, QStringLiteral("查询失败，请确定数据连接或更新数据连接"));
}

void TJKuCunBianDongQingKuang::SpeedButton1Click() {
  // The shell's operator chooser, as the counter-money windows open it.
  const auto choose = jx::kit::registeredChooser(QStringLiteral("操作员工选择"));
  if (!choose || !choose(context(), this)) return;
  operatorId_ = context().fields().ShuJuID;
  Edit2->setText(context().fields().LinShi);
}

void TJKuCunBianDongQingKuang::SpeedButton7Click() {
  if (!jx::staff::openCompanyChooser(context(), this)) return;
  companyId_ = context().fields().ShuJuID;
  Edit3->setText(context().fields().LinShi);
}

void TJKuCunBianDongQingKuang::SpeedButton2Click() {
  context().goData();
  jx::kit::Condition c;
  if (!companyId_.isEmpty()) c.andAlso(QStringLiteral("BD_GongSiID=:cg"), {{QStringLiteral("cg"), companyId_}});
  if (!operatorId_.isEmpty()) c.andAlso(QStringLiteral("BD_CaoZuoYuanID=:co"), {{QStringLiteral("co"), operatorId_}});
  if (!ComboBox1->currentText().trimmed().isEmpty())
    c.andAlso(QStringLiteral("BD_LeiXing=:ct"), {{QStringLiteral("ct"), ComboBox1->currentText().trimmed()}});
  c.andAlso(QStringLiteral("BD_RiQi>=:d1 and BD_RiQi<=:d2"),
            {{QStringLiteral("d1"), CalendarPicker1->date().toString("yyyy-MM-dd")},
             {QStringLiteral("d2"), CalendarPicker2->date().toString("yyyy-MM-dd")}});
  if (!list()->run({c, jx::kit::statusFrom(QStringLiteral("系统提示：系统共查询到 {n} 条库存变动信息，合计：{m} 页，每页{k} 条。 ")), true}))
    jx::ui::warning(this, kHello, QStringLiteral("查询失败，请确定数据连接或与管理员联系"));
}

void TJKuCunBianDongQingKuang::SpeedButton3Click() {
  companyId_.clear();
  operatorId_.clear();
  Edit2->clear();
  Edit3->clear();
  ComboBox1->setCurrentIndex(-1);
}

void TJKuCunBianDongQingKuang::deleteVoucher() {
  const int row = list()->selectedRow();
  if (row < 0) return;
  const QString number = selected("BD_DanHao");
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定删除单号：《") + number + QStringLiteral("》库存变动信息\n注意：系统将会自动删除当前全部信息")))
    return;
  // Lines, header and log row as one batch: never lines without their header or the reverse.
  // A company other than the head deletes only its own voucher of that number.
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  const auto scope = ownScope(context());
  jx::remote::TParams header;
  header.set("n", number);
  QString where = QStringLiteral("BD_DanHao=:n");
  if (!scope.where.isEmpty()) {
    where += QStringLiteral(" and ") + scope.where;
    header.set("g", scope.params.value("g"));
  }
  batch.execute("Delete from XSYW_ChanPinKuCunBianDingXiangXi_SJB where BD_DanHao=:n and exists (select 1 from XSYW_KuCunBianDing_SJB where " +
                    where + ")",
                header);
  batch.execute("Delete from XSYW_KuCunBianDing_SJB where " + where, header);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("删除库存变动信息"), QStringLiteral("删除成功"), QStringLiteral("删除库变动信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("库存变动信息删除失败"), false)) {
    context().goData();
    return;
  }
  delete list()->listView()->takeTopLevelItem(row);
  jx::ui::information(this, kHello, QStringLiteral("库存变动信息删除成功,"));
}

void TJKuCunBianDongQingKuang::printVoucher() {
  if (list()->selectedRow() < 0) return;
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("库存变动详细表");
  d.BianHao = selected("BD_DanHao");
  d.NeiRong = {{1, selected("BD_LeiXing")}, {2, selected("BD_HeJiShuLiAng")}, {3, selected("BD_HeJiJinE") + QStringLiteral("元")},
               {4, selected("BD_ZhaiYao")}, {5, selected("CZY_XingMing")}, {6, selected("BD_ShiJian")}};
  QTreeWidget* lines = related()->pane(0);
  for (int r = 0; r < lines->topLevelItemCount(); ++r) {
    QStringList cells;
    for (int c = 2; c <= 9; ++c) cells << lines->topLevelItem(r)->text(c).trimmed();
    d.XiangXi.push_back(cells);
  }
  d.TiShi = QStringLiteral("入库成功，是否打印当前库存变动情况信息");
  d.MoBan = QStringLiteral("库存变动详细");
  jx::kit::DaYinDanJu(context(), d, this);
}

// The transfer request window: the product page, the grid and one batch of header, lines and log row.
#include "stock/transfers/TJChanPinDiaoBoGuanL.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/remote/request_id.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/document_number.h"
#include "kit/data_call.h"
#include "kit/form_posting.h"
#include "kit/deferred.h"
#include "kit/line_grid.h"
#include "kit/print_staging.h"
#include "staff/public/company_chooser.h"
#include "stock/public/product_page.h"
#include "kit/texts.h"

namespace {
const QString kWindow = QStringLiteral("产品调拨管理");
using jx::kit::kHello;
}  // namespace

TJChanPinDiaoBoGuanL::TJChanPinDiaoBoGuanL(jx::kit::ClientContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), posting_(ctx, this) {
  setObjectName("TJChanPinDiaoBoGuanL");
  setAttribute(Qt::WA_DeleteOnClose);

  // Widgets
  page = new jx::stock::ProductPage(
      jx::stock::productPageSetup(jx::stock::ProductPageMember::Transfer, [&ctx] { return ctx.fields().GongSiID.trimmed(); }), ctx,
      this, this);
  jx::kit::LineGridSetup g;
  g.titles = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("数量"),
              QStringLiteral("单价"), QStringLiteral("合计"), QStringLiteral("说明"), QStringLiteral("类型")};
  g.editable = {jx::kit::kQuantity, jx::kit::kRemark};
  StringGrid1 = new jx::kit::LineGrid(g, this);
  Label2 = new QLabel(this);
  Label10 = new QLabel(QStringLiteral("0"), this);
  Label12 = new QLabel(QStringLiteral("0.00"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setEnabled(false);
  SpeedButton3 = new QToolButton(this);
  SpeedButton3->setText(QStringLiteral("…"));
  CalendarPicker1 = new QDateEdit(ctx.ui().now().date(), this);
  CalendarPicker1->setDisplayFormat("yyyy-MM-dd");
  CalendarPicker1->setCalendarPopup(true);
  RadioButton1 = new QRadioButton(QStringLiteral("本店调出"), this);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("其他店调入"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setMaximumHeight(60);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setText(QStringLiteral("申请调拨"));
  SpeedButton2 = new QToolButton(this);
  SpeedButton2->setText(QStringLiteral("退出"));

  // Connections
  page->list()->ChuShi()->setAction([this] { ChuShiTimer(); });
  connect(page, &jx::stock::ProductPage::productPicked, this, [this](const jx::kit::GridProduct& p) { StringGrid1->TianJiaChanPin(p); });
  StringGrid1->showTotalsIn(Label10, Label12);
  connect(SpeedButton1, &QToolButton::clicked, this, &TJChanPinDiaoBoGuanL::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TJChanPinDiaoBoGuanL::SpeedButton2Click);
  connect(page, &jx::stock::ProductPage::exitRequested, SpeedButton2, &QToolButton::click);  // the list's "退出"
  connect(SpeedButton3, &QToolButton::clicked, this, &TJChanPinDiaoBoGuanL::SpeedButton3Click);

  // Layout
  // Two rows, so the page fits a 1,366-pixel screen beside the product list.
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("单号："), this));
  head->addWidget(Label2);
  head->addStretch(1);
  head->addWidget(new QLabel(QStringLiteral("调拨时间"), this));
  head->addWidget(CalendarPicker1);
  auto* store = new QHBoxLayout;
  store->addWidget(new QLabel(QStringLiteral("库名"), this));
  store->addWidget(Edit1, 1);
  store->addWidget(SpeedButton3);
  store->addWidget(RadioButton1);
  store->addWidget(RadioButton2);
  auto* foot = new QHBoxLayout;
  foot->addWidget(Memo1, 1);
  foot->addWidget(new QLabel(QStringLiteral("合计数量："), this));
  foot->addWidget(Label10);
  foot->addWidget(new QLabel(QStringLiteral("合计金额："), this));
  foot->addWidget(Label12);
  foot->addWidget(SpeedButton1);
  foot->addWidget(SpeedButton2);
  auto* right = new QVBoxLayout;
  right->addLayout(head);
  right->addLayout(store);
  right->addWidget(StringGrid1, 1);
  right->addLayout(foot);
  auto* all = new QHBoxLayout(this);
  all->addWidget(page, 1);
  all->addLayout(right, 1);

  // Title
  // The request as sent, locked while its outcome is unknown.
  posting_.carries({page, StringGrid1, SpeedButton3, CalendarPicker1, RadioButton1, RadioButton2, Memo1});
  setWindowTitle(QStringLiteral("数据正在获取中，请等待。。。。"));
}

void TJChanPinDiaoBoGuanL::ChuShiTimer() {
  jx::kit::startDocument(ctx_, Label2, QStringLiteral("DB"));
  page->ChuShiTimer();
  setWindowTitle(kWindow);
}

void TJChanPinDiaoBoGuanL::SpeedButton2Click() {
  if (posting_.mayClose() && jx::ui::question(this, kHello, QStringLiteral("是否退出当前产品调拨管理"))) close();
}

void TJChanPinDiaoBoGuanL::SpeedButton3Click() {
  if (!jx::staff::openCompanyChooser(ctx_, this)) return;
  companyId_ = ctx_.fields().ShuJuID.trimmed();
  Edit1->setText(ctx_.fields().LinShi);
}

void TJChanPinDiaoBoGuanL::SpeedButton1Click() {
  if (posting_.settleOpen()) return;  // sent, its answer lost: resent as it was, nothing asked again
  StringGrid1->JiSuanHeJi();
  const bool out = RadioButton1->isChecked();
  const QString own = ctx_.fields().GongSiID.trimmed();
  if (companyId_.isEmpty()) {
    jx::ui::warning(this, kHello, out ? QStringLiteral("请选择调出库名") : QStringLiteral("请选择调入库名"));
    return;
  }
  if (companyId_ == own) {
    jx::ui::warning(this, kHello, out ? QStringLiteral("同库不能调拨") : QStringLiteral("同店铺不能调拨"));
    return;
  }
  const auto t = StringGrid1->totals();
  if (t.quantity == QStringLiteral("0")) {
    jx::ui::error(this, kHello, QStringLiteral("合计数量为0，请输入产品"));
    return;
  }
  const auto& m = StringGrid1->model();
  const auto doc = m.document();
  if (doc.incompleteLine || !t.error.isEmpty()) {
    jx::ui::information(this, kHello, QStringLiteral("请输入产品数量或金额"));
    return;
  }
  if (!jx::ui::question(this, kHello, QStringLiteral("是否申请调拨当前产品"))) return;

  QString number;
  try {
    number = jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("DB"));
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    jx::ui::warning(this, kHello, QStringLiteral("调拨失败"));
    return;
  }
  const QString kind = out ? QStringLiteral("本店调出") : QStringLiteral("其它店调入");
  const QString from = out ? own : companyId_, to = out ? companyId_ : own;
  const QDateTime now = ctx_.ui().now();
  // Header, lines and log row stand or fall together: no header is left without its lines.
  jx::remote::TBatch batch(ctx_.connection(), "SQL");
  batch.execute(
      "insert into XSYW_ChanPinDiaoBo_SJB (DB_GongSiID,DB_DanHao,DB_LeiXing,DB_ZhuangTai,DB_DiaoChu,DB_DiaoRu,DB_CaoZuoYuanID,"
      "DB_ShuLiang,DB_JinE,DB_ShuoMing,DB_ShiJian,DB_RiQi) values (:g,:n,:k,:z,:c,:r,:o,:q,:j,:s,:t,:d)",
      jx::remote::TParams()
          .set("g", own).set("n", number).set("k", kind).set("z", QStringLiteral("等待审核")).set("c", from).set("r", to)
          .set("o", ctx_.fields().CaoZuoYuanID.trimmed()).set("q", t.quantity).set("j", t.amount).set("s", Memo1->toPlainText())
          .set("t", now.toString("yyyy-MM-dd hh:mm:ss")).set("d", CalendarPicker1->date().toString("yyyy-MM-dd")),
      1);
  for (int line : doc.lines)
    batch.execute("insert into XSYW_ChanPinDiaoBoXiangXi_SJB (DB_DanHao,DB_BianHaoID,DB_ShuLiang,DB_DanJia,DB_HeJi,DB_ShuoMing) "
                  "values (:n,:b,:q,:p,:h,:r)",
                  jx::remote::TParams()
                      .set("n", number).set("b", m.cell(line, jx::kit::kCode).trimmed()).set("q", m.cell(line, jx::kit::kQuantity).trimmed())
                      .set("p", m.cell(line, jx::kit::kPrice).trimmed()).set("h", m.cell(line, jx::kit::kAmount).trimmed())
                      .set("r", m.cell(line, jx::kit::kRemark).trimmed()),
                  1);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("申请产品调拨"), QStringLiteral("申请添加成功"), QStringLiteral("申请产品调拨，单号：") + number};
  const QString ownName = ctx_.fields().GS_MingCheng.trimmed(), otherName = Edit1->text().trimmed();
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("产品调拨详细表");
  d.BianHao = number;
  d.ShuJu1 = QStringLiteral("单号") + number;
  d.NeiRong = {{1, kind}, {2, out ? ownName : otherName}, {3, out ? otherName : ownName}, {4, t.quantity},
               {5, t.amount + QStringLiteral("元")}, {6, Memo1->toPlainText().trimmed()}};
  for (int line : doc.lines) {
    QStringList cells;
    for (int c = jx::kit::kCode; c <= jx::kit::kRemark; ++c) cells << m.cell(line, c).trimmed();
    d.XiangXi.push_back(cells);
  }
  d.TiShi = QStringLiteral("调拨成功，是否打印当前产品调拨信息");
  d.MoBan = QStringLiteral("产品调拨详细");
  posting_.post(batch, log, {QStringLiteral("调拨失败"), QStringLiteral("调拨申请")}, [this, d](const jx::posting::Outcome&) {
    jx::kit::DaYinDanJu(ctx_, d, this);
    page->list()->ChuShi()->start();
    StringGrid1->clearWithoutAsking();
    StringGrid1->JiSuanHeJi();
  });
}

// The transfer list's actions; its description is in transfer_list.cpp, the posting is processTransfer.
#include "stock/transfers/TJChanPinCiaoBoQingDan.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "platform/remote/batch.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/data_call.h"
#include "kit/deferred.h"
#include "kit/postings/line_grid.h"
#include "kit/print_staging.h"
#include "stock/transfers/transfer_list.h"
#include "stock/transfers/transfer_processing.h"
#include "kit/texts.h"

const QString kWindow = QStringLiteral("产品调拨清单");  // const: this file's own
using jx::kit::kHello;

TJChanPinCiaoBoQingDan::TJChanPinCiaoBoQingDan(jx::kit::ClientContext& ctx, QWidget* parent)
    : ListWindow(ctx, jx::stock::transferListSetup(ctx), parent), posting_(ctx, this) {
  setObjectName("TJChanPinCiaoBoQingDan");
  auto& l = *list();

  // Data
  tongJi_ = std::make_unique<jx::kit::Deferred>(ctx, this, 500, [this] { TongJiTimer(); });

  // Widgets
  auto* side = new QWidget;
  auto g = jx::kit::LineGridSetup::products(QStringLiteral("价格"), QStringLiteral("合计"), QString());
  g.editable = {jx::kit::kQuantity, jx::kit::kRemark};
  g.addedQuantityFromStock = true;  // a loaded line keeps the requested quantity
  g.popup = false;                  // a request's lines are processed whole: none is deleted here
  StringGrid1 = new jx::kit::LineGrid(g, side);
  Memo1 = new QPlainTextEdit(side);
  Memo1->setMaximumHeight(60);
  Label10 = new QLabel(QStringLiteral("0"), side);
  Label12 = new QLabel(QStringLiteral("0.00"), side);
  SpeedButton1 = new QToolButton(side);
  SpeedButton1->setText(QStringLiteral("调拨处理"));
  SpeedButton1->setEnabled(false);

  // Commands: the top "退出" asks its own question, the popup's the lists' one.
  auto exit = jx::kit::exitAction(this, QStringLiteral("退出"));
  exit.menuRun = exit.run;
  exit.run = [this] {
    if (jx::ui::question(this, kHello, QStringLiteral("是否退出当前产品调拨清单"))) close();
  };
  setActions({jx::kit::refreshAction(l, QStringLiteral("更新")),
              {QStringLiteral("调拨作废"), QStringLiteral("调拨作废"), {}, true, [this] { N3Click(); }},
              jx::kit::exportAction(l, this, QStringLiteral("调拨导出")),
              {QStringLiteral("调拨打印"), QStringLiteral("调拨打印"), {}, true, [this] { N4Click(); }},
              exit});

  // Connections
  connect(&l, &jx::kit::PagedList::rowSelected, this, &TJChanPinCiaoBoQingDan::rowSelected);
  StringGrid1->showTotalsIn(Label10, Label12);
  connect(SpeedButton1, &QToolButton::clicked, this, &TJChanPinCiaoBoQingDan::SpeedButton1Click);

  // Layout: the lines under the list, as wide as the page, so the quantity and the remark
  // typed into stay in view; the remark box beside the totals.
  auto* totals = new QGridLayout;
  totals->setContentsMargins(0, 0, 0, 0);
  totals->addWidget(new QLabel(QStringLiteral("合计数量："), side), 0, 0);
  totals->addWidget(Label10, 0, 1);
  totals->addWidget(new QLabel(QStringLiteral("合计金额："), side), 1, 0);
  totals->addWidget(Label12, 1, 1);
  totals->addWidget(SpeedButton1, 0, 2, 2, 1);
  totals->setColumnMinimumWidth(1, 80);
  auto* under = new QHBoxLayout;
  under->addWidget(Memo1, 1);
  under->addLayout(totals);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(2, 2, 2, 2);
  column->addWidget(StringGrid1, 1);
  column->addLayout(under);
  setBelowPanel(side);
  // The processed request and its lines as sent, locked while the posting's outcome is unknown:
  // a reload (更新, a query) would drop the request 调拨处理 must settle.
  posting_.carries({list(), query(), button(QStringLiteral("更新")), button(QStringLiteral("调拨作废")), StringGrid1, Memo1});
  posting_.pressedBy(QStringLiteral("调拨处理"));
}

TJChanPinCiaoBoQingDan::~TJChanPinCiaoBoQingDan() = default;

void TJChanPinCiaoBoQingDan::rowSelected(int row) {
  if (posting_.open()) return;  // the request sent stays chosen until its outcome is known
  SpeedButton1->setEnabled(row >= 0);
  if (row < 0) {
    tongJi_->stop();
    number_.clear();
    Memo1->clear();
    return;
  }
  number_ = selected("DB_DanHao");
  Memo1->setPlainText(selected("DB_ShuoMing"));
  tongJi_->start();
}

void TJChanPinCiaoBoQingDan::TongJiTimer() {
  loaded_.clear();
  requested_.clear();
  if (number_.isEmpty()) {
    StringGrid1->clearWithoutAsking();
    return;
  }
  auto requested = jx::stock::loadRequestLines(context(), number_, *StringGrid1, this);
  if (!requested) return;
  loaded_ = number_;
  requested_ = std::move(*requested);
}

void TJChanPinCiaoBoQingDan::SpeedButton1Click() {
  if (!context().functionGranted(kWindow, QStringLiteral("调拨处理"))) return;
  if (posting_.settleOpen()) return;  // sent, its answer lost: resent as it was, nothing asked again
  // What is posted is what the operator sees when asked: the selected request's own lines.
  // A selection whose lines are still to come (the 500 ms load) has them loaded first, and
  // no load runs while the question is open.
  if (tongJi_->isActive() || loaded_ != number_) {
    tongJi_->stop();
    TongJiTimer();
    if (loaded_ != number_) return;  // the load failed and said so
  }
  const auto doc = StringGrid1->postableLines(jx::ui::Icon::Warning, jx::ui::Icon::None);
  if (!doc) return;
  // A line of the request whose quantity was emptied below the last whole line: refused as
  // empty here, where the request itself has not changed.
  for (const auto& [line, asked] : requested_)
    if (std::find(doc->lines.begin(), doc->lines.end(), line) == doc->lines.end() &&
        StringGrid1->model().cell(line, jx::kit::kQuantity).trimmed().isEmpty()) {
      jx::ui::warning(this, kHello, QStringLiteral("第%1行（%2）的调拨数量为空，请输入数量")
                                        .arg(line)
                                        .arg(StringGrid1->model().cell(line, jx::kit::kCode).trimmed()));
      StringGrid1->setCurrentCell(line - 1, jx::kit::kQuantity);
      return;
    }
  const auto& t = StringGrid1->totals();
  const auto& m = StringGrid1->model();
  jx::stock::TransferJob job;
  job.number = number_;
  job.company = context().fields().GongSiID.trimmed();
  for (int line : doc->lines) {
    const auto asked = requested_.find(line);
    job.lines.push_back({m.cell(line, jx::kit::kCode).trimmed(), m.cell(line, jx::kit::kQuantity).trimmed(),
                         m.cell(line, jx::kit::kPrice).trimmed(), m.cell(line, jx::kit::kAmount).trimmed(),
                         m.cell(line, jx::kit::kRemark).trimmed(), asked == requested_.end() ? QString() : asked->second});
  }
  job.totalQuantity = t.quantity;
  job.totalAmount = t.amount;
  std::vector<QStringList> printed;
  for (int line : doc->lines) {
    QStringList cells;
    for (int c = jx::kit::kCode; c <= jx::kit::kRemark; ++c) cells << m.cell(line, c).trimmed();
    printed.push_back(cells);
  }
  const QString remark = Memo1->toPlainText(), kind = selected("DB_LeiXing");
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定调拨当前产品"))) return;

  job.now = context().ui().now().toString("yyyy-MM-dd hh:mm:ss");
  std::optional<jx::stock::TransferSides> sides;
  try {
    sides = jx::stock::transferSides(context().connection(), job);
  } catch (const std::exception&) {  // a read before anything was sent
    jx::ui::warning(this, kHello, QStringLiteral("调拨处理失败"));
    return;
  }
  if (!sides) {
    jx::ui::warning(this, kHello, QStringLiteral("当前单号不存在或已处理"));
    return;
  }
  jx::kit::PostingTexts texts{QStringLiteral("调拨处理失败"), QStringLiteral("调拨处理")};
  texts.document = QStringLiteral("单号") + job.number;
  texts.landed = jx::kit::documentLanded(job.number, job.totalQuantity, job.totalAmount);
  texts.refused = [s = *sides](const jx::posting::Refusal& r) { return jx::stock::transferRefusalText(r, s); };
  const QString operatorId = context().fields().CaoZuoYuanID.trimmed();
  posting_.post(jx::stock::stockStep(jx::kit::callerArgs(context()), jx::stock::transferDocument(job)), texts,
                [this, job, s = *sides, operatorId, printed, kind, remark](const jx::posting::Outcome&) {
                  jx::kit::DanJu d;
                  d.BiaoTi = QStringLiteral("调拨清单详细");
                  d.BianHao = job.number;
                  d.ShuJu1 = QStringLiteral("单号") + job.number;
                  d.NeiRong = {{1, kind}, {2, s.fromName}, {3, s.toName}, {4, job.totalQuantity}, {5, job.totalAmount},
                               {6, operatorId}, {7, remark}, {8, job.now}};
                  d.XiangXi = printed;
                  d.TiShi = QStringLiteral("入库成功，是否打印当前产品调拨信息");
                  d.MoBan = QStringLiteral("调拨清单详细");
                  processed(d);
                });
}

void TJChanPinCiaoBoQingDan::processed(const jx::kit::DanJu& d) {
  const int row = list()->selectedRow();
  // The view would move the selection to the next request; its lines would load beside a grid
  // this processing empties. No request is selected until the operator picks one.
  list()->selectRow(-1);
  if (row >= 0) list()->removeRow(row);
  jx::kit::DaYinDanJu(context(), d, this);
  StringGrid1->clearWithoutAsking();
  StringGrid1->JiSuanHeJi();
}

void TJChanPinCiaoBoQingDan::N3Click() {
  if (!context().functionGranted(kWindow, QStringLiteral("调拨作废"))) return;
  const int row = list()->selectedRow();
  if (row < 0) return;
  const QString number = selected("DB_DanHao");
  if (!jx::ui::question(this, kHello, QStringLiteral("是否确定作废单号：《") + number + QStringLiteral("》产品调拨信息\n注意：系统将会自动删除当前全部信息")))
    return;
  jx::remote::TBatch batch(context().connection(), "GOSQL");
  const auto params = jx::remote::TParams().set("n", number).set("g", context().fields().GongSiID.trimmed());
  // The lines go with their own request only, never with another company's.
  batch.execute("delete from XSYW_ChanPinDiaoBoXiangXi_SJB where DB_DanHao=:n and exists (select 1 from XSYW_ChanPinDiaoBo_SJB "
                "where DB_DanHao=:n and DB_GongSiID=:g)",
                params);
  batch.execute("delete from XSYW_ChanPinDiaoBo_SJB where DB_DanHao=:n and DB_GongSiID=:g", params);
  const jx::kit::LogEntry log{kWindow, QStringLiteral("作废调拨信息") + number, QStringLiteral("作废成功"), QStringLiteral("作废调拨信息")};
  if (!jx::kit::commitWithLog(context(), batch, log, this, QStringLiteral("产品调拨作废失败"), false)) {
    context().goData();
    return;
  }
  // As after a processing: the neighbour the view would select is not the operator's pick.
  list()->selectRow(-1);
  list()->removeRow(row);
  jx::ui::information(this, kHello, QStringLiteral("产品调拨作废成功,"));
}

void TJChanPinCiaoBoQingDan::N4Click() {
  if (!context().functionGranted(kWindow, QStringLiteral("调拨打印"))) return;
  if (list()->selectedRow() < 0) return;
  jx::kit::DanJu d;
  d.BiaoTi = QStringLiteral("调拨清单详细");
  d.BianHao = selected("DB_DanHao");
  d.NeiRong = {{1, selected("DB_LeiXing")}, {2, selected("ChuMing")}, {3, selected("RuMing")}, {4, selected("DB_ShuLiang")},
               {5, selected("DB_JinE")}, {6, selected("DB_CaoZuoYuanID")}, {7, selected("DB_ShuoMing")}, {8, selected("DB_ShiJian")}};
  d.XiangXi = jx::stock::printedLines(StringGrid1->model());
  d.TiShi = QStringLiteral("入库成功，是否打印当前产品调息信息");
  d.MoBan = QStringLiteral("调拨清单详细");
  jx::kit::DaYinDanJu(context(), d, this);
}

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
#include "kit/postings/document_number.h"
#include "kit/data_call.h"
#include "kit/deferred.h"
#include "kit/print_staging.h"
#include "staff/public/company_chooser.h"
#include "stock/public/product_page.h"
#include "kit/texts.h"

namespace {
const QString kWindow = QStringLiteral("产品调拨管理");
using jx::kit::kHello;

// Only the quantity and the remark are editable, so each line's code and unit price stay as they
// were picked from the own stock.
jx::kit::LineGridSetup transferGrid() {
  auto g = jx::kit::LineGridSetup::products(QStringLiteral("单价"));
  g.editable = {jx::kit::kQuantity, jx::kit::kRemark};
  return g;
}
}  // namespace

// The "DB" passed to the page here is the same prefix `documentNumberIn` draws the request number
// with, and `transferGrid()` fixes which cells the operator may change.
TJChanPinDiaoBoGuanL::TJChanPinDiaoBoGuanL(jx::kit::ClientContext& ctx, QWidget* parent)
    : StockDocumentPage(ctx, jx::stock::ProductPageMember::Transfer, {QStringLiteral("DB"), transferGrid(), QStringLiteral("申请调拨")},
                        parent),
      ctx_(ctx) {
  setObjectName("TJChanPinDiaoBoGuanL");
  setAttribute(Qt::WA_DeleteOnClose);

  // Widgets
  Edit1 = new QLineEdit(this);
  // The company name is never typed: only `SpeedButton3Click` fills it, together with
  // `companyId_`.
  Edit1->setEnabled(false);
  SpeedButton3 = new QToolButton(this);
  SpeedButton3->setText(QStringLiteral("…"));
  // The date starts from the context's clock and is stored as DB_RiQi, the column the transfer
  // list's date query filters on.
  CalendarPicker1 = new QDateEdit(ctx.ui().now().date(), this);
  CalendarPicker1->setDisplayFormat("yyyy-MM-dd");
  CalendarPicker1->setCalendarPopup(true);
  RadioButton1 = new QRadioButton(QStringLiteral("本店调出"), this);
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("其他店调入"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setMaximumHeight(60);

  // Connections
  connect(SpeedButton1, &QAbstractButton::clicked, this, &TJChanPinDiaoBoGuanL::SpeedButton1Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TJChanPinDiaoBoGuanL::SpeedButton3Click);

  // Layout: the head on two lines, so the page fits a 1,366-pixel screen beside the product list.
  using jx::kit::DocumentCell;
  auto s = halfWidth(kWindow, QStringLiteral("是否退出当前产品调拨管理"));
  s.column = {jx::kit::line({{"单号：", Label2}, DocumentCell::stretchAlone(), {"调拨时间", CalendarPicker1}}),
              jx::kit::line({{"库名", Edit1, 1}, {SpeedButton3}, {RadioButton1}, {RadioButton2}}),
              jx::kit::across(StringGrid1, 1),
              jx::kit::line({{Memo1, 1}, {"合计数量：", Label10}, {"合计金额：", Label12}, {SpeedButton1}, {SpeedButton2}})};
  // The request as sent, locked while its outcome is unknown.
  s.carried = {page, StringGrid1, SpeedButton3, CalendarPicker1, RadioButton1, RadioButton2, Memo1};
  s.enterMovesOn = true;
  describe(std::move(s));
}

// A cancelled chooser leaves the earlier choice untouched; on success the chooser's pick is read
// back from the context's fields.
void TJChanPinDiaoBoGuanL::SpeedButton3Click() {
  if (!jx::staff::openCompanyChooser(ctx_, this)) return;
  companyId_ = ctx_.fields().ShuJuID.trimmed();
  Edit1->setText(ctx_.fields().LinShi);
}

void TJChanPinDiaoBoGuanL::SpeedButton1Click() {
  if (posting_.settleOpen()) return;  // sent, its answer lost: resent as it was, nothing asked again
  // The direction decides the warning texts, the stored type word, which side is sender and
  // receiver, and the slip's name order.
  const bool out = RadioButton1->isChecked();
  const QString own = ctx_.fields().GongSiID.trimmed();
  // Checked in this order: no company chosen at all, then a chosen company equal to the own one;
  // either stops before the grid is checked.
  if (companyId_.isEmpty()) {
    jx::ui::warning(this, kHello, out ? QStringLiteral("请选择调出库名") : QStringLiteral("请选择调入库名"));
    return;
  }
  if (companyId_ == own) {
    jx::ui::warning(this, kHello, out ? QStringLiteral("同库不能调拨") : QStringLiteral("同店铺不能调拨"));
    return;
  }
  const auto doc = StringGrid1->postableLines(jx::ui::Icon::Error, jx::ui::Icon::None);
  if (!doc) return;
  const auto t = StringGrid1->totals();
  const auto& m = StringGrid1->model();
  // The question comes after every check, so a declined request leaves nothing half done.
  if (!jx::ui::question(this, kHello, QStringLiteral("是否申请调拨当前产品"))) return;

  QString number;
  try {
    // The number is drawn only after the operator confirms, so a refusal uses none; a failed read
    // is reported and nothing is sent.
    number = jx::kit::documentNumberIn(ctx_, Label2, QStringLiteral("DB"));
  } catch (const jx::remote::RemoteError&) {
    ctx_.dataFailed();
    jx::ui::warning(this, kHello, QStringLiteral("调拨失败"));
    return;
  }
  const QString kind = out ? QStringLiteral("本店调出") : QStringLiteral("其它店调入");
  // With own "A" and chosen "B", 本店调出 gives from A to B, 其它店调入 gives from B to A.
  const QString from = out ? own : companyId_, to = out ? companyId_ : own;
  const QDateTime now = ctx_.ui().now();
  // Header, lines and log row stand or fall together: no header is left without its lines.
  jx::remote::TBatch batch(ctx_.connection(), "SQL");
  // The header is stored under the own company id, the scope the transfer list shows, with status
  // 等待审核: it moves no stock until the list processes it.
  batch.execute(
      "insert into XSYW_ChanPinDiaoBo_SJB (DB_GongSiID,DB_DanHao,DB_LeiXing,DB_ZhuangTai,DB_DiaoChu,DB_DiaoRu,DB_CaoZuoYuanID,"
      "DB_ShuLiang,DB_JinE,DB_ShuoMing,DB_ShiJian,DB_RiQi) values (:g,:n,:k,:z,:c,:r,:o,:q,:j,:s,:t,:d)",
      jx::remote::TParams()
          .set("g", own).set("n", number).set("k", kind).set("z", QStringLiteral("等待审核")).set("c", from).set("r", to)
          .set("o", ctx_.fields().CaoZuoYuanID.trimmed()).set("q", t.quantity).set("j", t.amount).set("s", Memo1->toPlainText())
          .set("t", now.toString("yyyy-MM-dd hh:mm:ss")).set("d", CalendarPicker1->date().toString("yyyy-MM-dd")),
      1);
  // One detail row per postable line, keyed by the same number the list's line read queries on.
  for (int line : doc->lines)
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
  // Slot 2 is always the sending side's name and slot 3 the receiving one's, whatever the
  // direction; the amount carries a 元 suffix.
  d.NeiRong = {{1, kind}, {2, out ? ownName : otherName}, {3, out ? otherName : ownName}, {4, t.quantity},
               {5, t.amount + QStringLiteral("元")}, {6, Memo1->toPlainText().trimmed()}};
  d.XiangXi = lineCells({1, 2, 3, 4, 5, 6, 7, 8});
  d.TiShi = QStringLiteral("调拨成功，是否打印当前产品调拨信息");
  d.MoBan = QStringLiteral("产品调拨详细");
  jx::kit::PostingTexts texts{QStringLiteral("调拨失败"), QStringLiteral("调拨申请")};
  texts.landed = jx::kit::documentLanded(number, t.quantity, t.amount);
  // Once the posting lands, the slip is offered, the product page's list is restarted and the grid
  // emptied; `d` is captured by value because the callback runs after this method has returned.
  posting_.post(batch, log, texts, [this, d](const jx::posting::Outcome&) {
    jx::kit::DaYinDanJu(ctx_, d, this);
    page->list()->ChuShi()->start();
    clearLines();
  });
}

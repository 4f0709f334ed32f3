#include "sales/sale_suspension.h"

#include <QWidget>

#include "platform/remote/batch.h"
#include "platform/remote/connection.h"
#include "platform/ui/services.h"
#include "sales/sale_page.h"
#include "sales/sale_posting.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/postings/window_posting.h"

namespace jx::sales {

using jx::kit::kHello;

SaleSuspension::SaleSuspension(jx::kit::ClientContext& ctx, jx::kit::WindowPosting& posting, SalePage& page,
                               QString resumeNumber, QString resumeCaption)
    : ctx_(ctx), posting_(posting), page_(page), resumeNumber_(std::move(resumeNumber)),
      resumeCaption_(std::move(resumeCaption)) {}

void SaleSuspension::suspend() {
  if (posting_.settleOpen()) return;  // the page's open attempt first, as it was sent
  SaleDocument d = page_.document();
  const int blocking = totals(d);
  if (d.totalQuantity == QStringLiteral("0")) {
    jx::ui::warning(page_.widget(), kHello, QStringLiteral("合计数量为0，请输入产品"));
    return;
  }
  if (blocking >= 0) {  // a plain box here, where the settle warns
    jx::ui::services().messageBox(page_.widget(), kHello, QStringLiteral("请输入产品数量或金额"), jx::ui::Icon::None, jx::ui::Buttons::Ok);
    return;
  }
  if (!jx::ui::question(page_.widget(), kHello, QStringLiteral("是否确定消费挂单"))) return;
  // Only the order this page resumed is replaced; a new document's order is created, and a
  // number some other document's order holds is refused, never overwritten.
  const bool resumed = !resumeNumber_.isEmpty() && resumeNumber_ == d.DanHao;
  jx::remote::TBatch batch(ctx_.connection());
  try {
    ctx_.goData();
    d.DanHao = page_.numberToPost();
  } catch (const jx::remote::RemoteError&) {
    jx::ui::warning(page_.widget(), kHello, QStringLiteral("数据读取失败，请确定数据连接或更新数据连接"));
    return;
  }
  suspendSteps(ctx_, d, resumed, batch);
  // A posting like the settle. Refused: settled or voided meanwhile, or the number is another order's.
  jx::kit::PostingTexts texts{.failed = QStringLiteral("消费挂单失败"), .action = QStringLiteral("消费挂单"),
                              .document = QStringLiteral("单号") + d.DanHao.trimmed(), .button = QStringLiteral("挂单")};
  texts.refused = [](const jx::posting::Refusal&) { return QStringLiteral("消费挂单失败"); };
  suspending_ = true;
  posting_.post(batch, suspendLog(d.DanHao), texts, [this, resumed](const jx::posting::Outcome&) {
    suspending_ = false;
    jx::ui::information(page_.widget(), kHello, QStringLiteral("消费挂单成功"));
    if (!resumed) page_.XinJianDanJu();
  });
  if (!posting_.open()) suspending_ = false;
}

void SaleSuspension::resume() {
  std::optional<SaleDocument> d;
  try {
    ctx_.goData();
    d = loadSuspended(ctx_.connection(), resumeNumber_);
  } catch (const jx::remote::RemoteError&) {
    // The window keeps what was loaded, which is nothing: a posting starts a document of its own.
    resumeNumber_.clear();
    page_.clearNumber();
    return;
  }
  if (!d) {
    jx::ui::warning(page_.widget(), kHello, QStringLiteral("当前挂单信息已不存在或已处理,"));
    page_.widget()->close();
    return;
  }
  page_.widget()->setWindowTitle(resumeCaption_ + QStringLiteral("挂单结算"));
  page_.showDocument(*d);
}

}  // namespace jx::sales

// See points_forms.h.
#include "members/points_forms.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <memory>

#include "common/money.h"
#include "common/points.h"
#include "platform/remote/connection.h"
#include "platform/remote/dataset.h"
#include "platform/ui/services.h"
#include "kit/client_context.h"
#include "kit/texts.h"
#include "kit/postings/document_number.h"

namespace jx::members {

namespace {

// A number as typed or stored; empty is no number here.
std::optional<jx::Money> number(const QString& text) {
  // A blank text and an unparsable text both yield nothing, so callers cannot tell them apart.
  if (text.trimmed().isEmpty()) return std::nullopt;
  const auto m = jx::Money::parse(text.trimmed().toStdString());
  if (!m) return std::nullopt;
  return *m;
}

}  // namespace

QString pointsCash(const QString& points) {
  const QString p = points.trimmed();
  // One to twelve digits, with no sign, point or inner space, so "-5" or "1.5" give empty and
  // toLongLong always stays within range.
  static const QRegularExpression whole(QStringLiteral("^[0-9]{1,12}$"));
  if (!whole.match(p).hasMatch()) return {};
  return QString::fromStdString(jx::pointsWorth(p.toLongLong()).format2());
}

std::optional<QString> giftPointsDue(const QString& totalPoints, const QString& rate) {
  // Both the total and the rate must parse, or nothing is returned.
  const auto total = number(totalPoints), r = number(rate);
  if (!total || !r) return std::nullopt;
  const auto due = jx::giftPointsDue(*total, *r);
  if (!due) return std::nullopt;  // refused, not wrapped
  // Due points are whole points, with no decimals.
  return QString::fromStdString(due->format0());
}

jx::kit::PostingStep giftPosting(const jx::kit::CallerArgs& caller, const GiftExchange& doc) {
  // Each gift line becomes one JSON object; its points go under "price" and its total under
  // "amount", passed as text without checks. The array travels as one string in MingXi.
  nlohmann::json lines = nlohmann::json::array();
  for (const GiftLine& l : doc.lines)
    lines.push_back({{"code", l.code.toStdString()}, {"quantity", l.quantity.toStdString()}, {"price", l.points.toStdString()},
                     {"amount", l.total.toStdString()}, {"remark", l.remark.toStdString()}});
  return jx::kit::postingStep(jx::kit::JiFenLiPinDuiHuan{.caller = caller,
                                                         .DanHao = doc.DanHao,
                                                         .HuiYuanID = doc.HuiYuanID,
                                                         .JiFen = doc.JiFen,
                                                         .ShuLiang = doc.ShuLiang,
                                                         .ShuoMing = doc.ShuoMing,
                                                         .MingXi = QString::fromStdString(lines.dump())});
}

jx::kit::PagedListSetup giftList(jx::kit::ClientContext& ctx) {
  jx::kit::PagedListSetup l;
  l.windowName = QStringLiteral("积分礼品兑换");
  // The right join keeps every stock row; the scope's test on CP_LeiXing then drops stock rows
  // without a matching product, whose CP_ columns are null.
  l.countTable = QStringLiteral(
      "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB right join XSYW_ChanPinKuCunQingKuang_SJB"
      " on XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao=XSYW_ChanPinKuCunQingKuang_SJB.KC_BianHaoID");
  l.key = QStringLiteral("KC_ID");
  // Zero width and hidden: the remark is fetched with each row but not shown.
  jx::kit::ListColumn remark{QStringLiteral("KC_ShuoMing"), QStringLiteral("说明"), 0};
  remark.hidden = true;
  l.columns = {{QStringLiteral("KC_BianHaoID"), QStringLiteral("编号"), 88},
               // The name gives way at the list's width: points and stock stay in view.
               {QStringLiteral("CP_MingCheng"), QStringLiteral("名称"), 88, jx::kit::ColumnFormat::Text, false, true},
               {QStringLiteral("CP_GuiGe"), QStringLiteral("规格"), 58},
               {QStringLiteral("CP_DanWei"), QStringLiteral("单位"), 58},
               {QStringLiteral("CP_JiFen"), QStringLiteral("积分"), 68, jx::kit::ColumnFormat::Number},
               {QStringLiteral("KC_ShuLiang"), QStringLiteral("库存"), 58, jx::kit::ColumnFormat::Number},
               remark};
  // The scope is evaluated at each query, so it reads the company current at that moment; `ctx` is
  // captured by reference.
  l.scope = [&ctx] {
    return jx::kit::Condition{QStringLiteral("KC_GongSiID=:g and CP_LeiXing=:lx"),
                              {{QStringLiteral("g"), ctx.fields().GongSiID}, {QStringLiteral("lx"), QStringLiteral("公司礼品")}}};
  };
  // {n}, {m} and {k} are left as placeholders for the list to fill.
  l.startStatus = QStringLiteral("系统提示：共有 {n} 条公司礼品信息，合计：{m} 页，每页 {k} 条。 ");
  return l;
}

std::optional<QString> memberPoints(jx::kit::ClientContext& ctx, const QString& member) {
  // Filtered by the own company, so a member number of another company yields nothing.
  jx::remote::TClientDataSet KHZL001(ctx.connection(), QStringLiteral("SQL"));
  KHZL001.CommandText =
      QStringLiteral("select top 1 KH_DangQianJiFen from KHZL_KeHuZiLiaoXiangXi_SJB where KH_GongSiID=:g and KH_BianHao=:b");
  KHZL001.Params.set(QStringLiteral("g"), ctx.fields().GongSiID);
  KHZL001.Params.set(QStringLiteral("b"), member);
  KHZL001.Open();
  if (KHZL001.IsEmpty()) return std::nullopt;
  // Returned as stored text, with no parse.
  return KHZL001.FieldByName(QStringLiteral("KH_DangQianJiFen")).AsString();
}

ChaXunHuiYuan* pointsMemberBox(jx::kit::ClientContext& ctx, QWidget* parent, QPlainTextEdit* memo, ChaXunHuiYuanSetup setup,
                               bool focusLookUp) {
  // The found callback is built before the box exists but needs to reach it, so it shares this
  // slot, which is filled right after construction.
  auto box = std::make_shared<ChaXunHuiYuan*>(nullptr);  // the box, once it exists
  setup.resetKeepsMemo = true;  // the reason or remark typed stays for the next member
  setup.found = [own = std::move(setup.found), memo, box, focusLookUp](const MemberRow& row) {
    // The window's own callback runs first, then the focus moves.
    if (own) own(row);
    if (focusLookUp) (*box)->Edit11->setFocus();
    else memo->setFocus();
  };
  *box = new ChaXunHuiYuan(std::move(setup), ctx, parent);
  (*box)->setMemo(memo);
  return *box;
}

void stampDocument(jx::kit::ClientContext& ctx, QLabel* number, QLabel* time, const QString& prefix) {
  // The flag lives on the number label itself, so later calls for the same window keep the number
  // and time already shown.
  if (number->property("stamped").toBool()) return;
  number->setProperty("stamped", true);
  const QDateTime now = ctx.ui().now();
  jx::kit::startDocument(ctx, number, prefix);
  if (time) time->setText(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void askExit(QDialog* window) {
  // On No nothing happens; on Yes the dialog ends as Rejected.
  if (jx::ui::question(window, jx::kit::kHello, QStringLiteral("是否确定退出") + window->windowTitle()))
    window->done(QDialog::Rejected);
}

}  // namespace jx::members

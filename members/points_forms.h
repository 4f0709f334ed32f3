// What the points windows share: the member box over the window's remark memo, the document
// number stamped when the window is first shown, the exit question, and the rules that need no
// widget (points to cash, the points a gift exchange costs, the exchange as one posting).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "kit/lists/paged_list.h"
#include "kit/postings/posting_methods.h"
#include "members/public/ChaXunHuiYuan.h"

class QDateTime;
class QDialog;
class QLabel;
class QPlainTextEdit;

namespace jx::kit {
class ClientContext;
struct JXFields;
}  // namespace jx::kit

namespace jx::members {

// Cash for a number of points at 0.001 a point, "%10.2f" trimmed (5000 → "5.00", 4 → "0.00");
// empty for a text that is not a whole number.
QString pointsCash(const QString& points);

// Points due for a gift total at a level rate in tenths ("9" charges 90 %), "%10.0f" trimmed
// (105 at 9 → "95"); nothing when the total or the rate is not a number.
std::optional<QString> giftPointsDue(const QString& totalPoints, const QString& rate);

// A gift exchange as it is posted: the points side and one stock line per gift line.
struct GiftLine {
  QString code, quantity, points, total, remark;  // trimmed cells: 编号, 数量, 积分, 合计, 说明
};
struct GiftExchange {
  QString DanHao, HuiYuanID, JiFen, ShuLiang, ShuoMing;
  std::vector<GiftLine> lines;
};
// The exchange as one server posting (SW_JiFenLiPinDuiHuan): the points are taken only when
// every gift leaves the stock, and the other way round. `caller`: callerArgs().
jx::kit::PostingStep giftPosting(const jx::kit::CallerArgs& caller, const GiftExchange& doc);
// The gifts an exchange picks from: the own company's stock rows of gifts, their points a piece.
jx::kit::PagedListSetup giftList(jx::kit::ClientContext& ctx);
// The member's points as stored, in the own company; nothing when the member is not there.
// Throws jx::remote::RemoteError.
std::optional<QString> memberPoints(jx::kit::ClientContext& ctx, const QString& member);

// The member box of a points window: a member shown puts his remark into `memo` (the reason or
// remark the operator may overwrite), runs the window's own `setup.found`, then moves the focus
// to the memo, or back to the look-up text when `focusLookUp`. `ctx` must outlive the box.
ChaXunHuiYuan* pointsMemberBox(jx::kit::ClientContext& ctx, QWidget* parent, QPlainTextEdit* memo,
                               ChaXunHuiYuanSetup setup = {}, bool focusLookUp = false);

// The window's document number, prefix + "yyyymmddhhnnss" as the server reserved it
// (kit/postings/document_number.h), and when given the time label "yyyy-mm-dd hh:nn:ss", set the first
// time only: a refused posting retries under the same number. `ctx` gives the clock.
void stampDocument(jx::kit::ClientContext& ctx, QLabel* number, QLabel* time, const QString& prefix);

// "关闭"/"退出": asks "是否确定退出" + the caption and ends the dialog on Yes.
void askExit(QDialog* window);

}  // namespace jx::members

// The member look-up box (`ChaXunHuiYuan`): a search box that finds one member by number, name
// or mobile, the member's card data (number, name, level, balance, points, expiry), and the
// buttons "高级查询" (the member chooser), "会员详细" (the details dialog, view mode) and "重置".
// Every window with a member field embeds this one widget and describes its variant in a
// ChaXunHuiYuanSetup; what the window does with the member found is its own.
//
// A member without a readable expiry shows today in the expiry box and never counts as expired.
//
// Typed text is a bound value compared with "=", never SQL. When more than one member matches
// (two members of one name, a name that is another's mobile), the operator picks one from a list
// of the matches instead of the box taking an arbitrary row.
#pragma once

#include <QDate>
#include <QGroupBox>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include "kit/lists/paged_list_core.h"
#include "kit/window_registry.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jx::kit {
class ClientContext;
}

namespace jx::members {

// The member's values by column (as stored), as the look-up read them.
using MemberRow = QHash<QString, QString>;

struct ChaXunHuiYuanSetup {
  enum class Columns {
    A,  // number, name, balance, points, description, expiry, level name, discount
    B,  // number, name, balance, points, expiry, level name
    C,  // number, name, level id, balance, points, expiry, mobile, level name
  };
  Columns columns = Columns::A;
  bool ownCompanyOnly = false;      // the look-up finds only the operator's own company's members
  bool checkInput = false;          // refuse an empty text and any of = , + - ? /
  bool balanceAsStored = false;     // the balance as stored instead of two decimals
  bool resetButton = true;
  bool narrow = false;              // laid out for a side panel (the points records' 268 pixels)
  bool reportMissingAfterChooser = false;  // a chosen member gone meanwhile is told
  bool resetKeepsMemo = false;      // "重置" leaves the window's memo (a typed reason) as it is
  QString notFoundText = QStringLiteral("没有查询到当前信息");
  // The failure texts of the look-up and of loading the chosen member; empty: GengXin_Data.
  QString lookupFailure = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
  QString chooserFailure = QStringLiteral("查询失败，请确定数据连接或与管理员联系");
  // The window's follow-up once a member is shown (discounts, totals, focus).
  std::function<void(const MemberRow&)> found;
  // The window's further fields that "重置" clears.
  std::function<void()> reset;
};

// The members joined to their level, as the look-up reads them.
QString memberLevelJoin();
// The column list of a set, as the select names it.
QStringList memberColumns(ChaXunHuiYuanSetup::Columns set);

// True when the member counts as expired on `today`: the expiry day itself is still valid; an
// empty or unreadable expiry never expires.
bool memberExpired(const QString& youXiaoQiXian, const QDate& today);

// The look-up's test for typed text: number, name or mobile equal to the trimmed text, bound;
// only company `company`'s members when it is given.
jx::kit::Condition memberTextCondition(const QString& typed, const QString& company = {});

// Several members answer to `matches`: the operator picks one from their list ("选择会员").
// The chosen number; empty when he gave up.
QString chooseAmongMatches(jx::kit::ClientContext& ctx, QWidget* parent, const jx::kit::Condition& matches);

// The main window's quick search: the member the typed text names, of any company, by the same
// rule as the look-up box (several: the answer's `choose` lets the operator pick one). Throws
// on a failed read.
jx::kit::FoundRecord findMember(jx::kit::ClientContext& ctx, QWidget* parent, const QString& typed);

class ChaXunHuiYuan : public QGroupBox {
  Q_OBJECT

 public:
  // `context` must outlive the box.
  ChaXunHuiYuan(ChaXunHuiYuanSetup setup, jx::kit::ClientContext& context, QWidget* parent = nullptr);

  // The window's own memo that shows the member's description (KH_ShuoMing) and that "重置"
  // clears; none by default.
  void setMemo(QPlainTextEdit* memo) { memo_ = memo; }

  // The controls, under the names every window uses.
  QLineEdit* Edit11 = nullptr;        // 会员查找
  QPushButton* SpeedButton14 = nullptr;  // look-up
  QPushButton* SpeedButton3 = nullptr;   // 读卡 (no action)
  QPushButton* SpeedButton7 = nullptr;   // 高级查询
  QPushButton* SpeedButton10 = nullptr;  // 会员详细
  QPushButton* resetButton = nullptr;    // 重置; null when the window has none
  QLineEdit* Edit1 = nullptr;   // 编号: the chosen member; empty means none
  QLineEdit* Edit9 = nullptr;   // 姓名
  QLineEdit* Edit10 = nullptr;  // 等级
  QLineEdit* Edit12 = nullptr;  // 余额
  QLineEdit* Edit13 = nullptr;  // 积分
  QDateEdit* CalendarPicker1 = nullptr;  // 到期

  // What the operator does.
  bool ChaXun();         // look-up of Edit11; true when a member is now shown from it
  void GaoJiChaXun();    // 高级查询
  void HuiYuanXiangXi(); // 会员详细
  void ChongZhi();       // 重置
  // Shows the member with this number (e.g. a window resuming a document); false when absent
  // or on a failure (reported as the look-up reports it).
  bool showMember(const QString& bianHao);
  // After a posting for the shown member: his balance and points as they are now, the rest of
  // the window (rate, discount) left alone. False when the read failed (the box keeps its
  // figures) or no member is shown.
  bool refreshFigures();

  QString memberNumber() const;      // trimmed Edit1
  const MemberRow& member() const { return row_; }  // the last member shown
  bool expired(const QDate& today) const;

 signals:
  void memberShown();

 private:
  enum class Outcome { Shown, Missing, Failed, GivenUp };
  Outcome load(const QString& where, const QVariantMap& params, bool pickAmongSeveral);
  void show(const MemberRow& row);
  void tellMissing();                    // notFoundText, the focus back on the typed text
  void tellFailure(const QString& text);  // `text`; empty: GengXin_Data

  ChaXunHuiYuanSetup setup_;
  jx::kit::ClientContext& ctx_;
  QPlainTextEdit* memo_ = nullptr;
  MemberRow row_;
};

}  // namespace jx::members

// The member list's "高级查询" page: region and level from the own company's trees, the
// responsible staff member and the referrer from their choosers, status, birthday, expiry and
// last-contact selectors and three "at least" amounts. "查询" hands the inputs on as an
// AdvancedQuery; "重置" forgets them.
#pragma once

#include <QWidget>

#include "members/member_query.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace jx::kit {
class ClientContext;
}

namespace jx::members {

class AdvancedQueryPanel : public QWidget {
  Q_OBJECT

 public:
  // `ctx` must outlive the panel.
  explicit AdvancedQueryPanel(jx::kit::ClientContext& ctx, QWidget* parent = nullptr);

  QLineEdit *region = nullptr, *level = nullptr, *staff = nullptr, *referrer = nullptr;  // names shown
  QComboBox *status = nullptr, *birthday = nullptr, *expiry = nullptr, *contact = nullptr;
  QLineEdit *minTotal = nullptr, *minPoints = nullptr, *minBalance = nullptr;
  QPushButton *queryButton = nullptr, *resetButton = nullptr;

  AdvancedQuery inputs() const;  // as the boxes and selectors stand
  void chooseRegion();
  void chooseLevel();
  void chooseStaff();
  void chooseReferrer();
  void reset();

 signals:
  void queried(const jx::members::AdvancedQuery& query);

 private:
  jx::kit::ClientContext& ctx_;
  QString regionId_, levelId_, staffId_, referrerId_;
};

}  // namespace jx::members

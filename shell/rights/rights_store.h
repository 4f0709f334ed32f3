// The rights table's statements and the writes of the rights editor, apart from any window so
// tests run them against a server directly. Every value reaches SQL as a bound parameter;
// each write of the editor is one batch together with its operation-log row.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace jx::kit {
class ClientContext;
}
namespace jx::remote {
class TClientDataSet;
class TParams;
}

namespace jx::shell {

// The first super administrator: passes every check without a query and needs no rows.
inline const QString kSuperOperator = QStringLiteral("CZ001");

// An SQL text with its named parameters.
struct BoundSql {
  QString sql;
  std::vector<std::pair<QString, QVariant>> params;
  void bindTo(jx::remote::TParams& p) const;
  void setOn(jx::remote::TClientDataSet& ds) const;  // closes ds, sets its text and parameters
};

// Window check: a granted row of any level whose node text is the window name.
BoundSql windowRightQuery(const QString& operatorId, const QString& window);
// Function check: a granted row whose parent is `owner` and whose node is `action`.
BoundSql functionRightQuery(const QString& operatorId, const QString& owner, const QString& action);

enum class RightKind { Window, Function };

// Runs a check on `ds` (the data module's QuanXian in the client); `action` is read only by
// the function check. "CZ001" answers true without a query. Throws RemoteError when the
// query fails.
bool holdsRight(jx::remote::TClientDataSet& ds, RightKind kind, const QString& operatorId,
                const QString& window, const QString& action = QString());

// The texts the checks show.
inline const QString kRefusedText = QStringLiteral("您没有当前权限，请与超级管理员联系。");
inline const QString kCheckFailedText = QStringLiteral("权限检测失败");

// One granted row as the editor lists it.
struct GrantedRight {
  QString id, name;
};

// The rights editor's reads and writes for one target operator, in the signed-in operator's
// company, through the context's connection; each write's log row goes through the context.
// Writes throw RemoteError and then leave the table as it was.
class RightsStore {
 public:
  explicit RightsStore(jx::kit::ClientContext& ctx) : ctx_(ctx) {}

  // Rows granted in the signer's company whose parent is `owner`.
  std::vector<GrantedRight> granted(const QString& targetOperator, const QString& owner);
  // Stores a row for every ticked vocabulary node the operator does not hold yet (in any
  // company), group rows with an empty parent, plus one log row. Answers the rows added.
  int addTicked(const QString& targetOperator, const std::vector<bool>& ticks);
  // Deletes the rows with these ids, plus one log row.
  void removeIds(const QStringList& ids);
  // Deletes every row of the operator in every company, plus one log row.
  void clearAll(const QString& targetOperator);

 private:
  jx::kit::ClientContext& ctx_;
};

}  // namespace jx::shell

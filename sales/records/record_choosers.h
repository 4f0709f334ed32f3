// The operator and member choosers the record windows open: the operators' chooser of every
// company's operators, members through the members' own chooser.
#pragma once

#include <QString>

#include <utility>

class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::sales {

// (id, name) of the chosen row; empty id when the operator gave up.
std::pair<QString, QString> chooseOperator(jx::kit::ClientContext& ctx, QWidget* parent);
std::pair<QString, QString> chooseMember(jx::kit::ClientContext& ctx, QWidget* parent, const QString& caption);

}  // namespace jx::sales

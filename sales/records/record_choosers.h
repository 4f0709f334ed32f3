// The operator and member choosers the record windows open, on the kit's chooser dialog. A seam:
// when the shared member chooser of members/public and the operator chooser are reachable from
// here, these two functions open them instead.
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

// Choosing the member's responsible staff member (业务主管). A seam: today the kit's chooser on the
// staff table; the staff folder's own chooser replaces it here, and only here, once it exists.
#pragma once

#include <QString>

class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::members {

// Opens the staff chooser with `caption`; true with `ShuJuID` (staff number) and `LinShi` (name)
// set when the operator chose, false with both empty when he gave up.
bool chooseStaff(jx::kit::ClientContext& context, QWidget* parent, const QString& caption);

}  // namespace jx::members

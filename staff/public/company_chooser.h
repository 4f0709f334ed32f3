// The company chooser for windows of any folder (stock movements and transfers, account
// transfers, payroll): every company listed, an expired one refused.
#pragma once

class QWidget;

namespace jx::kit {
class ClientContext;
}

namespace jx::staff {

// Shows the company chooser modally and frees it. True when a company was chosen: its number
// is then in `context.fields().ShuJuID` and its name in `LinShi`; after "放弃" both are empty
// and the answer is false, so the caller keeps its previous choice.
bool openCompanyChooser(jx::kit::ClientContext& context, QWidget* parent = nullptr);

}  // namespace jx::staff

// The rows the whole-client walk starts with, beyond the company, operators and members.
#pragma once

#include "platform/remote/connection.h"

namespace jx::test {

// Staff, departments, regions, products and their categories, suppliers, stock, stock and
// transfer documents, a suspended order, a debt, a payroll run and the records a sale leaves.
void addWalkRows(jx::remote::TSQLConnection& c);

}  // namespace jx::test

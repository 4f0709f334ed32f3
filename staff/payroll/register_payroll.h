// Hooks the payroll windows (commissions, rewards and fines, payroll) into the menu commands.
#pragma once

void registerPayrollWindows();

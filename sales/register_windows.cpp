#include "sales/register_windows.h"

#include "shell/kit/window_registry.h"

void registerSalesWindows() {
}

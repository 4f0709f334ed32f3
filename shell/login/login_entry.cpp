// The one login window: made on first use (it needs the main window and the data module)
// and shown modally, never a second time while it is already up.
#include "shell/login/login_entry.h"

#include "shell/main/TJX.h"
#include "shell/login/TTDengLu.h"
#include "shell/main/TTData.h"

void showLoginWindow() {
  if (!JX || !TData) return;
  if (!TDengLu) TDengLu = new TTDengLu(JX);  // a child of the main window: it goes with it
  if (TDengLu->isVisible()) return;
  TDengLu->exec();
}

// Shows the login window modally above the main window (the main window's first showing).
#pragma once

void showLoginWindow();

// The login as the main window opens it: the main window's answer to what the login asks
// (LoginShell), and the one login window shown modally above the main window.
#pragma once

namespace jx::shell {
class LoginShell;
}

// The main window `JX` as the login's shell; valid while JX lives.
jx::shell::LoginShell& mainWindowLogin();

// Shows the login window modally above the main window (the main window's first showing).
void showLoginWindow();

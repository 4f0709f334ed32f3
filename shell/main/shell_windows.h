// Hooks the shell's own windows into the menu commands. Called once at start-up, before the
// main window is built; the business folders have registration functions of their own.
#pragma once

void registerShellWindows();

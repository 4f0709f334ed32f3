// Hooks this folder's windows into the menu commands; called once from main() at start-up.
#pragma once

void registerMembersWindows();

#pragma once

namespace snippeteditor {

// Fills the openers table's entries of this area's windows and services; undone on exit.
void RegisterOpeners();
void UnregisterOpeners();

}  // namespace snippeteditor

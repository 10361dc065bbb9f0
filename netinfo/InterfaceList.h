#pragma once
// Fills the interface list and the interface combo box.
void RefreshInterfaces();

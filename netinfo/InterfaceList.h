#pragma once
class QComboBox;
class TListView;

// Fills the interface list and the interface combo box.
void RefreshInterfaces(TListView *List, QComboBox *Combo);

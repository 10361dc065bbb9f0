#pragma once
class QComboBox;
class ListView;

// Fills the interface list and the interface combo box.
void RefreshInterfaces(ListView *List, QComboBox *Combo);

#pragma once
// Loads the font configuration on a thread of its own as the program starts,
// while the application object connects to the display: the first text the
// window measures would otherwise wait for it.
void LoadFontsAhead();

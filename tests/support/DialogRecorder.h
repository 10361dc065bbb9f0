#pragma once
// Records every dialog and answers it from a script, so no test blocks.
#include "widgets/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

class DialogRecorder {
public:
    DialogRecorder();   // installs itself for its lifetime
    ~DialogRecorder();  // goes back to the default recorder

    std::vector<DialogRequest> shown;
    std::deque<DialogAnswer> answers; // next answers; Ok once they run out
    std::function<void(const DialogRequest &)> onShow; // runs while the dialog is "open"

    std::vector<QString> texts() const;

    // Installed by the test main: dialogs no test asked about are answered Ok.
    static void InstallDefault();
};

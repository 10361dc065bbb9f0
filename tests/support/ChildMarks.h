#pragma once
// For tests that end the program and so run as a child of the test: the
// child prints marks at each step, and the parent reads them back.
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <string>

inline void Mark(const std::string &text)
{
    std::printf("mark: %s\n", text.c_str());
    std::fflush(stdout);
}

// Marks every close event the watched window gets.
class CloseWatch : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            Mark("close event");
        return false;
    }
};

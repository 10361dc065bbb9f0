#pragma once
// Program writes into the entry fields. Qt runs a field's change rule from
// inside setText, so a failure in such a nested run is carried back to the
// writer here rather than thrown through Qt's signal emission.
#include <QString>

#include <functional>

class QLineEdit;

// Writes the text; when it changes the field, the field's rule runs before
// this returns, and a failure of that run is rethrown here.
void WriteField(QLineEdit *field, const QString &text);

// The same write without running the rule of that field once more.
void WriteFieldQuietly(QLineEdit *field, const QString &text);

// True while a quiet write into this field is under way.
bool IsQuiet(const QLineEdit *field);

// Runs a handler of the panel. Inside a program write a failure goes back to
// the writer; otherwise the application's error report shows it.
void RunHandler(const std::function<void()> &handler);

#pragma once
// The program's texts in the user's language, for as long as the object lives.
#include <QTranslator>

class QLocale;

class Translation {
public:
    // Installs the program's translation for `locale`, and Qt's own for its
    // standard buttons where the system has it. English needs none.
    explicit Translation(const QLocale &locale);
    ~Translation();
    Translation(const Translation &) = delete;
    Translation &operator=(const Translation &) = delete;

    // Whether the program's own texts have a translation for the locale.
    bool Loaded() const { return loaded_; }

private:
    QTranslator program_;
    QTranslator qt_;
    bool loaded_ = false;
    bool qtLoaded_ = false;
};

/*
 * Sets up the application object and turns stray exceptions into error boxes. The constructor
 * publishes the object through the global pointer; notify wraps each event delivery, so what a
 * handler throws ends in ShowException and the event loop carries on. StrToInt stands apart as a
 * strict conversion that reports failure by EConvertError.
 */
#include "widgets/Application.h"

#include "widgets/DeferredIconStyle.h"
#include "widgets/Dialogs.h"
#include "widgets/Translate.h"

#include <QFont>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

TrellithApplication *Application = nullptr;

int StrToInt(const std::string &text)
{
    // Decimal with an optional sign; no blanks anywhere.
    const char *begin = text.c_str();
    char *end = nullptr;
    // strtol alone would skip leading blanks, so the text must start with a digit or with a sign
    // and a digit: "-7" passes, " 7" and "+" do not.
    bool plain = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                   ((text[0] == '-' || text[0] == '+') && text.size() > 1 &&
                                    std::isdigit(static_cast<unsigned char>(text[1]))));
    // strtol sets errno on overflow but never clears it; an old ERANGE would reject a good number.
    errno = 0;
    long value = plain ? std::strtol(begin, &end, 10) : 0;
    if (!plain || *end != '\0' || errno == ERANGE || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        throw EConvertError(
            TranslatedText("Application", QT_TRANSLATE_NOOP("Application", "'%1' is not a valid integer value"), text));
    return int(value);
}

TrellithApplication::TrellithApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Application = this;
    // The window was laid out for these fonts; where they are missing their
    // metric twins keep the texts inside the sizes (three digits in a 25
    // pixel field).
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    setStyle(new DeferredIconStyle);
}

void TrellithApplication::ShowException(const std::exception *e)
{
    ShowErrorBox(Title, e ? QString::fromUtf8(e->what()) : QString());
}

bool TrellithApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(&e);
    } catch (...) {
        ShowException(nullptr);
    }
    return false;
}

/*
 * Keeps three file-level variables: how deep program writes are nested, the failure to hand back,
 * and the field written quietly. A write raises the depth around setText; RunHandler, seeing it
 * above zero, parks the failure, which the writer rethrows once setText has returned.
 */
#include "entry/FieldWrite.h"

#include "widgets/Application.h"

#include <QLineEdit>

#include <exception>
#include <utility>

namespace {

int writeDepth = 0;
std::exception_ptr carried;
const QLineEdit *quietField = nullptr;

class WriteScope {
public:
    WriteScope() { ++writeDepth; }
    ~WriteScope() { --writeDepth; }
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
};

void RethrowCarried()
{
    // The exchange empties the slot before throwing, so the next write does not rethrow an old
    // failure.
    if (carried)
        std::rethrow_exception(std::exchange(carried, nullptr));
}

void Report(const std::exception *e)
{
    if (Application)
        Application->ShowException(e);
}

} // namespace

void WriteField(QLineEdit *field, const QString &text)
{
    {
        WriteScope scope;
        field->setText(text);
    }
    RethrowCarried();
}

void WriteFieldQuietly(QLineEdit *field, const QString &text)
{
    const QLineEdit *previous = std::exchange(quietField, field);
    {
        WriteScope scope;
        field->setText(text);
    }
    // Put back before the rethrow, as a failure would otherwise leave the field quiet for good.
    quietField = previous;
    RethrowCarried();
}

bool IsQuiet(const QLineEdit *field)
{
    return field == quietField;
}

void RunHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        if (writeDepth > 0)
            carried = std::current_exception();
        else
            Report(&e);
    } catch (...) {
        if (writeDepth > 0)
            carried = std::current_exception();
        else
            Report(nullptr);
    }
}

/*
 * Puts a presenter in place of real dialogs that logs each request and takes the next scripted
 * answer, until the destructor restores the plain Ok presenter.
 */
#include "support/DialogRecorder.h"

DialogRecorder::DialogRecorder()
{
    SetDialogPresenter([this](const DialogRequest &request) {
        shown.push_back(request);
        // Runs after the request is recorded and before an answer is taken, so the callback may
        // still queue one.
        if (onShow)
            onShow(request);
        if (answers.empty())
            return DialogAnswer::Ok;
        DialogAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

DialogRecorder::~DialogRecorder()
{
    InstallDefault();
}

std::vector<QString> DialogRecorder::texts() const
{
    std::vector<QString> result;
    for (const DialogRequest &request : shown)
        result.push_back(request.text);
    return result;
}

void DialogRecorder::InstallDefault()
{
    SetDialogPresenter([](const DialogRequest &) { return DialogAnswer::Ok; });
}

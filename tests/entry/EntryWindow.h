#pragma once
// A shown, active main window over the fixture network for the entry panel
// tests, with every dialog recorded.
#include "support/DialogRecorder.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <QClipboard>

#include <array>
#include <optional>
#include <string>
#include <vector>

// An entry field by its place: the destination octets, the mask octets, the metric.
enum Field : std::size_t { Destination1, Destination2, Destination3, Destination4, Mask1, Mask2, Mask3, Mask4, Metric };

inline constexpr std::array<Field, 9> kFields = {Destination1, Destination2, Destination3, Destination4,
                                                Mask1, Mask2, Mask3, Mask4, Metric};

using Texts = std::array<std::string, 9>;

class EntryWindow : public ::testing::Test {
protected:
    EntryWindow()
    {
        UseTypicalNetwork();
        form_.emplace();
        form_->get()->show();
        form_->get()->activateWindow();
        active_ = QTest::qWaitForWindowActive(form_->get());
    }
    ~EntryWindow() override { form_.reset(); }

    void SetUp() override { ASSERT_TRUE(active_) << "the window did not become active"; }

    MainWindow &form() const { return **form_; }
    QLineEdit *field(Field f) const { return EntryFields(form())[f]; }

    // Puts texts into the fields without running their rule, as a starting state.
    void preset(const Texts &texts) const
    {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            QSignalBlocker quiet(field(kFields[i]));
            field(kFields[i])->setText(QString::fromStdString(texts[i]));
        }
    }

    Texts texts() const
    {
        Texts result;
        for (std::size_t i = 0; i < kFields.size(); ++i)
            result[i] = field(kFields[i])->text().toStdString();
        return result;
    }

    // Key by key into whatever control has the focus, as a user types.
    static void typeIntoFocus(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    static void pasteInto(QLineEdit *target, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }

    std::string focusName() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string("(none)");
    }

    DialogRecorder dialogs;

private:
    std::optional<FormHolder> form_;
    bool active_ = false;
};

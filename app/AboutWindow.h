/*
 * Declares a dialog that exposes its frames and labels as public pointers, null until something
 * assigns them, along with the global pointer through which other code reaches the window.
 */
#pragma once
// The About window.
#include <QDialog>

#include <array>

class QFrame;
class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *Owner = nullptr);
    ~AboutWindow() override;

    QFrame *aboutFrame = nullptr;
    QFrame *productPanel = nullptr;
    QLabel *productName = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *freewareNote = nullptr;
    QLabel *makerLink = nullptr;
    QFrame *otherProductsPanel = nullptr;
    // The empty braces matter: they start the eight pointers as null.
    std::array<QLabel *, 8> otherProductLinks{}; // the maker's other products, in order

    void showVersion();
    void openMakerLink();
    void openProductLink(QObject *Sender);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void createControls();
};

extern AboutWindow *theAboutWindow;

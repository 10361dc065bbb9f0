/*
 * Declares a fixed dialog whose labels and panels are created in code and owned by their Qt
 * parents, with click handlers that open the links.
 */
#pragma once
// The About window.
#include <QDialog>

class QFrame;
class QLabel;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *Owner = nullptr);
    ~TForm2() override;

    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *Label8 = nullptr;
    QFrame *Panel1 = nullptr;
    // Label18 to Label27 are the product links, top to bottom, assigned in the loop of
    // CreateControls.
    QLabel *Label18 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Label23 = nullptr;
    QLabel *Label24 = nullptr;
    QLabel *Label27 = nullptr;

    void FormCreate(QObject *Sender);
    void Label8Click(QObject *Sender);
    void Label18Click(QObject *Sender);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void CreateControls();
};

extern TForm2 *Form2;

#include "Unit2.h"

#include "ExePath.h"
#include "OpenLink.h"
#include "Version.h"

#include <QFrame>
#include <QLabel>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *Owner) : QDialog(Owner)
{
    CreateControls();
    FormCreate(this);
}

TForm2::~TForm2() = default;

void TForm2::CreateControls()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    Panel2 = new QFrame(this);
    Panel3 = new QFrame(Panel2);
    Label6 = new QLabel(Panel3);
    Label7 = new QLabel(QStringLiteral("Version"), Panel3);
    StaticText1 = new QLabel(Panel3);
    Label8 = new QLabel(QStringLiteral(TRELLITH_MAKER_URL), Panel3);
    Panel1 = new QFrame(Panel2);
}

void TForm2::FormCreate(QObject *)
{
    const std::string digits = ReadVersionDigits(ExecutablePath());
    Label6->setText(QStringLiteral("Trellith"));
    Label7->setText(QString::fromStdString(VersionLabelOfDigits(digits)));
}

void TForm2::Label8Click(QObject *)
{
    OpenLink(this, Label8->text());
}

void TForm2::Label18Click(QObject *Sender)
{
    if (auto *label = qobject_cast<QLabel *>(Sender))
        OpenLink(this, label->text());
}

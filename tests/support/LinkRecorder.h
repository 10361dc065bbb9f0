#pragma once
// Records what OpenLink hands to the desktop instead of opening it.
#include <QObject>
#include <QStringList>
#include <QUrl>

class LinkRecorder : public QObject {
    Q_OBJECT
public:
    LinkRecorder();
    ~LinkRecorder() override;

    QStringList opened; // each address as text, in the order opened

public slots:
    void open(const QUrl &url);
};

#pragma once
// Tells screen readers about a message that appeared without taking the focus (the message bar): an
// alert on the item, which Narrator and Orca read out.

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class Announcer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The item carries the message as its accessible name (role AlertMessage).
    Q_INVOKABLE void announce(QQuickItem *item);

signals:
    // After each announcement: the item and the name a screen reader was given to read.
    void announced(QQuickItem *item, const QString &text);
};

} // namespace velmora

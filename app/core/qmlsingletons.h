#pragma once
// How a QML singleton lookup finds its object: the composition root tells each engine how to get the
// object of a type (created on first use), and the type's static create() asks the engine. So a state
// holder is found from QML without knowing who builds it.

#include <QMetaObject>
#include <QObject>
#include <functional>

class QQmlEngine;

namespace velmora::QmlSingletons {

using Factory = std::function<QObject *()>;

// Makes `factory` answer the lookups of `type` on `engine`; it is called on every lookup.
void provide(QQmlEngine *engine, const QMetaObject &type, const Factory &factory);

// The object for `type` on `engine`. Asserts that the root provided one before QML was loaded.
QObject *lookUp(QQmlEngine *engine, const QMetaObject &type);

template<class T> T *lookUp(QQmlEngine *engine)
{
    return qobject_cast<T *>(lookUp(engine, T::staticMetaObject));
}

} // namespace velmora::QmlSingletons

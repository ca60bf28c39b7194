#include "core/qmlsingletons.h"

#include <QHash>
#include <QQmlEngine>

namespace velmora::QmlSingletons {

namespace {

const char kTableName[] = "_velmoraSingletons";

// The factories of one engine, kept as its child so they go with it.
class Table : public QObject
{
public:
    explicit Table(QObject *engine)
        : QObject(engine)
    {
        setObjectName(QLatin1String(kTableName));
    }
    QHash<QByteArray, Factory> factories;
};

Table *tableOf(QQmlEngine *engine)
{
    // Found by name: the table has no meta-object of its own to cast to.
    return static_cast<Table *>(
        engine->findChild<QObject *>(QLatin1String(kTableName), Qt::FindDirectChildrenOnly));
}

} // namespace

void provide(QQmlEngine *engine, const QMetaObject &type, const Factory &factory)
{
    Table *table = tableOf(engine);
    if (!table)
        table = new Table(engine);
    table->factories.insert(QByteArray(type.className()), factory);
}

QObject *lookUp(QQmlEngine *engine, const QMetaObject &type)
{
    Table *table = tableOf(engine);
    const Factory factory = table ? table->factories.value(QByteArray(type.className())) : Factory();
    Q_ASSERT_X(factory, "QmlSingletons::lookUp", "the root must provide the type before QML is loaded");
    return factory ? factory() : nullptr;
}

} // namespace velmora::QmlSingletons

#pragma once
// The start-up screen's logic: waits for the saved login state, refreshes the API domains, registers a
// guest on a first launch, and replaces itself with the home or the sign-in screen, exactly once.

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class AppRoot;

class StartupController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
public:
    explicit StartupController(QObject *parent = nullptr);

    // Tests hand the root in directly; from QML it is the root of the engine.
    void setRoot(AppRoot *root) { m_root = root; }
    QString statusText() const { return m_statusText; }

    // Runs the landing routine once; later calls do nothing.
    Q_INVOKABLE void start();

    void classBegin() override;
    void componentComplete() override {}

signals:
    void statusTextChanged();

private:
    QCoro::Task<> route();
    void setStatusText(const QString &text);

    AppRoot *m_root = nullptr;
    QString m_statusText = QStringLiteral("正在初始化...");
    bool m_started = false;
};

} // namespace velmora

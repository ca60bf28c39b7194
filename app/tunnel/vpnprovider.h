#pragma once
// The observable state of the tunnel as every screen sees it.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace velmora {

class VPNProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(Mode mode READ mode NOTIFY changed)
public:
    enum class State
    {
        Disconnected,  // no tunnel; the system proxy is off
        Connecting,    // the core is being started on the selected node
        Connected,     // the core runs and the system proxy points at it
        Disconnecting, // the core is being stopped
        Reconnecting,  // the core restarts, for example after a node change
        Error,         // the last operation failed; message says why
    };
    Q_ENUM(State)
    enum class Mode
    {
        Smart,  // mainland-China and private destinations go direct
        Global, // everything goes through the server
    };
    Q_ENUM(Mode)

    // No default constructor: QML must look the holder up through create(), never build its own.
    explicit VPNProvider(QObject *parent);
    static VPNProvider *create(QQmlEngine *qmlEngine, QJSEngine *);

    State state() const { return m_state; }
    Mode mode() const { return m_mode; }

    // Aligns the state with the core host's status.
    void syncVPNState();
    // Back to the state of a fresh instance after a logout.
    void reset();

signals:
    void changed();

private:
    void setState(State state);

    State m_state = State::Disconnected;
    Mode m_mode = Mode::Smart;
};

} // namespace velmora

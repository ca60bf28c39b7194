#pragma once
// A named in-process message channel: the counterpart of a native host that pushes method calls into
// the application. One handler per channel; calls without a handler are dropped. The Windows host sends
// nothing on it, so in production only tests and diagnostics call `send`.

#include <QString>
#include <QVariantMap>
#include <functional>

namespace velmora {

class PlatformChannel final
{
public:
    using Handler = std::function<void(const QString &method, const QVariantMap &arguments)>;

    explicit PlatformChannel(QString name)
        : m_name(std::move(name))
    {}

    QString name() const { return m_name; }
    bool hasHandler() const { return bool(m_handler); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Delivers one call to the handler at once; false when no handler is installed.
    bool send(const QString &method, const QVariantMap &arguments = {}) const
    {
        if (!m_handler)
            return false;
        m_handler(method, arguments);
        return true;
    }

private:
    QString m_name;
    Handler m_handler;
};

} // namespace velmora

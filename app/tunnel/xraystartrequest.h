#pragma once
// The request text handed to the core's CGoRunXray: where its data files and configuration are.

#include <QByteArray>
#include <QString>

namespace velmora {

class XrayStartRequest final
{
public:
    // {"datDir": dir + "/", "configPath": dir + "/config.json", "maxMemory": 0}, compact UTF-8 JSON,
    // members in this order. `workingDirectory` has no trailing "/".
    static QByteArray json(const QString &workingDirectory);
    // The JSON above in standard Base64 with padding: the text CGoRunXray takes. QByteArray keeps a
    // NUL after its data, so constData() can be handed over as it is.
    static QByteArray encoded(const QString &workingDirectory);
};

} // namespace velmora

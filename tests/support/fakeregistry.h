#pragma once
// The per-user Internet Settings for the fake `reg` on PATH: `reg add` and `reg delete` of a value keep
// it in a file, and the reader gives the three values back as the registry API would, so a test sees
// what the client's commands leave and what the client reads before it acts.

#include "faketools.h"
#include "platform/proxysettings.h"

#include <memory>

namespace velmora::test {

class FakeRegistry final
{
public:
    // Installs recording `reg` and `powershell` fakes; the registry starts empty.
    FakeRegistry();

    void set(const ProxySettings &values);
    ProxySettings values() const;
    // Reads the values as they are at each call; unreadable (nothing) after setReadable(false).
    std::shared_ptr<ProxySettingsReader> reader() const;
    void setReadable(bool readable) { *m_readable = readable; }

    FakeTools &tools() { return m_tools; }

private:
    QString valueFile(const char *name) const;

    FakeTools m_tools;
    std::shared_ptr<bool> m_readable = std::make_shared<bool>(true);
};

} // namespace velmora::test

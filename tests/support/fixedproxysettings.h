#pragma once
// The proxy settings seam for tests: reports the values it is given (or that they cannot be read) and
// counts the reads, as the user's own proxy would look to the client.

#include "platform/proxysettings.h"

namespace velmora::test {

class FixedProxySettings final : public ProxySettingsReader
{
public:
    FixedProxySettings() = default;
    explicit FixedProxySettings(std::optional<ProxySettings> settings)
        : m_settings(std::move(settings))
    {}

    std::optional<ProxySettings> read() const override
    {
        ++m_reads;
        return m_settings;
    }
    void set(std::optional<ProxySettings> settings) { m_settings = std::move(settings); }
    int reads() const { return m_reads; }

    // A company proxy, switched on.
    static ProxySettings companyProxy()
    {
        return {1u, std::string("proxy.corp.example:8080"), std::string("*.corp.example;<local>")};
    }

private:
    std::optional<ProxySettings> m_settings = ProxySettings{};
    mutable int m_reads = 0;
};

} // namespace velmora::test

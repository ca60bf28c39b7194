#pragma once
// The TLS material of the test backend, made once per test process: a throw-away CA and a server
// certificate it signed for 127.0.0.1 and localhost. Nothing outside the test trusts the CA.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace velmora::test {

class TestBackendTls final
{
public:
    // Generated on first use with the openssl command; aborts the test run when that fails.
    static const TestBackendTls &instance();

    QSslCertificate caCertificate() const { return m_caCertificate; }
    QSslCertificate serverCertificate() const { return m_serverCertificate; }
    QSslKey serverKey() const { return m_serverKey; }

private:
    TestBackendTls();

    QSslCertificate m_caCertificate;
    QSslCertificate m_serverCertificate;
    QSslKey m_serverKey;
};

} // namespace velmora::test

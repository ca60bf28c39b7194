// The configurations the core library's own loader is checked against: xraycore/corelib's Go tests
// load these files with it and with the core's general loader and compare the results. Each file is
// the builder's exact output (both modes, with and without API domains, the development profile's DNS
// settings, REALITY nodes with an IPv4, an IPv6 and a named address, and one whose link leaves values
// empty), so a builder change fails here until the files are written again with
// VELMORA_WRITE_CORE_SAMPLES=1, and the Go tests then check the loader against the new output.
#include "buildtree.h"
#include "core/deploymentsettings.h"
#include "tunnel/vlessnode.h"
#include "tunnel/xrayconfig.h"

#include <QFile>
#include <QtTest>

using velmora::DeploymentSettings;
using velmora::VlessNode;
using velmora::XrayConfig;

Q_DECLARE_METATYPE(velmora::XrayConfig::Mode)

namespace {

DeploymentSettings developmentProfile()
{
    QFile file(velmora::test::buildtree::sourceFile(QStringLiteral("deploy/development.json")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return DeploymentSettings::fromJson(file.readAll());
}

// The development backend's own address (a host of digits), an API host and another host sharing its
// registrable part.
const QStringList kApiDomains = {QStringLiteral("http://127.0.0.1:18680"),
                                 QStringLiteral("https://api.example.com"),
                                 QStringLiteral("https://www.example.com:8443")};

const QString kIpv4Node = QStringLiteral(
    "vless://5f8b3c1e-1111-4a2b-9c3d-0123456789ab@203.0.113.11:443?encryption=none&flow=xtls-rprx-vision"
    "&security=reality&sni=www.example.com&fp=firefox&pbk=2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I"
    "&sid=6ba85179&type=tcp#HK");
// Without flow, fingerprint, server name and short id: the builder's defaults.
const QString kNamedNode =
    QStringLiteral("vless://0b6e4a64-4b8e-4d7c-9a43-0d6c1d2b7a11@node.example.net:8443?security=reality"
                   "&pbk=Zk3LqX9wYx8vUt7sRq6pOn5mLk4jIh3gFe2dCb1aZ0w&type=tcp#JP");
// An empty flow stays empty; a full-length short id.
const QString kIpv6Node = QStringLiteral(
    "vless://c2f0e1d2-3b4a-4c5d-8e6f-7a8b9c0d1e2f@[2001:db8::7]:2053?flow=&security=reality"
    "&sni=cdn.example.org&fp=safari&pbk=2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I&sid=0123456789abcdef#US");

// A link without a port, and flow, fingerprint, server name and short id present but empty.
const QString kBareNode =
    QStringLiteral("vless://0b6e4a64-4b8e-4d7c-9a43-0d6c1d2b7a11@bare.example?flow=&fp=&sni=&sid="
                   "&pbk=2cMuoGhPywpjxZZ8IBz16MrkO77Dc5JUKTlpHcl-u3I#bare");

QString samplePath(const QString &name)
{
    return velmora::test::buildtree::sourceFile(QStringLiteral("xraycore/corelib/testdata/") + name);
}

} // namespace

class XrayConfigSamplesTest final : public QObject
{
    Q_OBJECT

private slots:
    void samplesAreTheBuildersOutput_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("link");
        QTest::addColumn<XrayConfig::Mode>("mode");
        QTest::addColumn<QStringList>("apiDomains");
        QTest::newRow("smart, API domains")
            << "smart-api.json" << kIpv4Node << XrayConfig::Mode::Smart << kApiDomains;
        QTest::newRow("smart") << "smart.json" << kNamedNode << XrayConfig::Mode::Smart << QStringList();
        QTest::newRow("global, API domains")
            << "global-api.json" << kIpv6Node << XrayConfig::Mode::Global << kApiDomains;
        QTest::newRow("global") << "global.json" << kIpv4Node << XrayConfig::Mode::Global << QStringList();
        QTest::newRow("global, empty link values")
            << "global-empty-values.json" << kBareNode << XrayConfig::Mode::Global << QStringList();
    }

    void samplesAreTheBuildersOutput()
    {
        QFETCH(QString, file);
        QFETCH(QString, link);
        QFETCH(XrayConfig::Mode, mode);
        QFETCH(QStringList, apiDomains);
        const std::optional<VlessNode> node = VlessNode::parse(link);
        QVERIFY(node);
        const QByteArray built = XrayConfig::build(*node, mode, apiDomains, developmentProfile());

        QFile sample(samplePath(file));
        if (qEnvironmentVariableIntValue("VELMORA_WRITE_CORE_SAMPLES") == 1) {
            QVERIFY2(sample.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(sample.fileName()));
            sample.write(built);
            return;
        }
        QVERIFY2(sample.open(QIODevice::ReadOnly), qPrintable(sample.fileName()));
        QVERIFY2(
            sample.readAll() == built,
            "the builder's output changed: write the samples again (VELMORA_WRITE_CORE_SAMPLES=1) and run "
            "the core library's Go tests");
    }
};

QTEST_APPLESS_MAIN(XrayConfigSamplesTest)
#include "tst_xrayconfigsamples.moc"

// getDeviceInfo: the record formed from the device facts, its log lines, and the fallback record
// when the facts cannot be read. The facts come from a table-driven double of the seam.
#include "api/deviceidentity.h"
#include "logcapture.h"
#include "platform/deviceinformation.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

#include <stdexcept>

using velmora::DeviceIdentity;
using velmora::DeviceInformation;

namespace {

// Answers with the facts it was given; a null QVariant stands for a missing registry value.
class FakeDeviceInformation final : public DeviceInformation
{
public:
    // The defaults describe a machine whose registry values are missing but whose calls succeed. A
    // test sets just the fields it needs.
    QVariant machineIdValue;
    QString machineIdFailure; // non-empty: the SQMClient key is missing
    QVariant productNameValue;
    QVariant displayVersionValue;
    // Below 22000, so a product name stays as it is unless a test sets a higher build.
    std::uint32_t build = 19045;
    QString buildFailure;
    // Looked at by machineId() alone; the other three calls do not throw because of it.
    bool throws = false;

    // Three outcomes, checked in this order: an exception, a Failure when the key cannot be
    // opened, and otherwise the value. A missing value is an empty optional and not a Failure, and
    // the tests expect different records for the two.
    std::variant<std::optional<std::string>, Failure> machineId() const override
    {
        if (throws)
            throw std::runtime_error("registry exploded");
        if (!machineIdFailure.isEmpty())
            return Failure{machineIdFailure.toStdString()};
        return optional(machineIdValue);
    }
    std::optional<std::string> productName() const override { return optional(productNameValue); }
    std::optional<std::string> displayVersion() const override { return optional(displayVersionValue); }
    std::variant<std::uint32_t, Failure> buildNumber() const override
    {
        if (!buildFailure.isEmpty())
            return Failure{buildFailure.toStdString()};
        return build;
    }

private:
    // Turns a null variant into nullopt. Other values become UTF-8 through toStdString(), which is
    // how the non-ASCII product name passes through unharmed.
    static std::optional<std::string> optional(const QVariant &value)
    {
        if (value.isNull())
            return std::nullopt;
        return value.toString().toStdString();
    }
};

} // namespace

class DeviceIdentityTest final : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives three registry values and a build number, then the three texts expected from
    // them. The build column is uint, so the numbers need their u suffix: QTest insists that the
    // type of a value matches its column.
    void formsRecord_data()
    {
        QTest::addColumn<QVariant>("machineId");
        QTest::addColumn<QVariant>("productName");
        QTest::addColumn<QVariant>("displayVersion");
        QTest::addColumn<uint>("build");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("deviceModel");
        QTest::addColumn<QString>("userAgent");

        const QVariant missing;
        const QVariant guid(QStringLiteral("{8A2B0C1D-1111-2222-3333-444455556666}"));
        const QString bare = QStringLiteral("8A2B0C1D-1111-2222-3333-444455556666");

        QTest::newRow("braces removed")
            << guid << QVariant("Windows 10 Pro") << QVariant("22H2") << 19045u << bare << "Windows 10 Pro"
            << "Windows 22H2 (Build 19045)";
        // "{a}{b}" becomes "ab". Removing just the outer pair would leave "a}{b".
        QTest::newRow("stray braces anywhere removed")
            << QVariant("{a}{b}") << QVariant("Windows 10 Pro") << QVariant("22H2") << 19045u << "ab"
            << "Windows 10 Pro"
            << "Windows 22H2 (Build 19045)";
        // A missing value still gives a normal record with an empty id. The fallback record with
        // its time-based id is for facts that cannot be read at all.
        QTest::newRow("MachineId value missing: empty id")
            << missing << QVariant("Windows 10 Pro") << QVariant("22H2") << 19045u << ""
            << "Windows 10 Pro"
            << "Windows 22H2 (Build 19045)";
        // 22000 is the first build treated as Windows 11. The name holds 10 twice, so replacing
        // only the first one would fail here.
        QTest::newRow("build 22000: every 10 becomes 11")
            << guid << QVariant("Windows 10 Pro for Workstations 10") << QVariant("21H2") << 22000u << bare
            << "Windows 11 Pro for Workstations 11"
            << "Windows 21H2 (Build 22000)";
        // One below the limit; together with the row before it this fixes the boundary exactly.
        QTest::newRow("build 21999: unchanged")
            << guid << QVariant("Windows 10 Pro") << QVariant("21H2") << 21999u << bare << "Windows 10 Pro"
            << "Windows 21H2 (Build 21999)";
        // The blanks on both sides of the version stay when the version is empty, which puts two
        // of them before the bracket.
        QTest::newRow("DisplayVersion missing: two blanks")
            << guid << QVariant("Windows 10 Pro") << missing << 19045u << bare << "Windows 10 Pro"
            << "Windows  (Build 19045)";
        // The build is above 22000, so the replacement also has to cope with an empty name.
        QTest::newRow("ProductName missing: empty model")
            << guid << missing << QVariant("23H2") << 22631u << bare << ""
            << "Windows 23H2 (Build 22631)";
        QTest::newRow("non-ASCII product name kept")
            << guid << QVariant(QStringLiteral("Windows 10 家庭中文版")) << QVariant("23H2") << 22631u << bare
            << QStringLiteral("Windows 11 家庭中文版") << "Windows 23H2 (Build 22631)";
    }

    void formsRecord()
    {
        QFETCH(QVariant, machineId);
        QFETCH(QVariant, productName);
        QFETCH(QVariant, displayVersion);
        QFETCH(uint, build);
        QFETCH(QString, deviceId);
        QFETCH(QString, deviceModel);
        QFETCH(QString, userAgent);
        FakeDeviceInformation device;
        device.machineIdValue = machineId;
        device.productNameValue = productName;
        device.displayVersionValue = displayVersion;
        device.build = build;
        // Created before the call, so that it catches the lines getDeviceInfo() writes.
        velmora::test::LogCapture log;

        const DeviceIdentity identity = QCoro::waitFor(velmora::getDeviceInfo(device));

        DeviceIdentity expected;
        expected.deviceId = deviceId;
        expected.deviceModel = deviceModel;
        expected.userAgent = userAgent;
        // The fields are compared one by one before the whole record, because QCOMPARE prints both
        // values while the QVERIFY below would only report that they differ.
        QCOMPARE(identity.deviceId, expected.deviceId);
        QCOMPARE(identity.deviceModel, expected.deviceModel);
        QCOMPARE(identity.userAgent, expected.userAgent);
        QVERIFY(identity == expected); // deviceType "windows", oaid and idfa absent
        QCOMPARE(identity.deviceType, QStringLiteral("windows"));
        // The list is compared as a whole, so order and number of lines count. With an empty id or
        // model the line is still written, with nothing after the blank.
        QCOMPARE(log.lines(), (QStringList{"=== Windows Device Info ===", "deviceId: " + deviceId,
                                           "deviceModel: " + deviceModel, "userAgent: " + userAgent}));
    }

    // Each row breaks one thing: the machine id, the build number, or the call itself by an
    // exception. The last column is the text that must end up in the log, taken from the Failure
    // or from the exception's what().
    void fallsBackWhenFactsUnreadable_data()
    {
        QTest::addColumn<QString>("machineIdFailure");
        QTest::addColumn<QString>("buildFailure");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("error");

        QTest::newRow("SQMClient key missing") << "cannot open SQMClient"
                                               << "" << false << "cannot open SQMClient";
        QTest::newRow("version query fails")
            << ""
            << "RtlGetVersion is not available" << false << "RtlGetVersion is not available";
        QTest::newRow("implementation throws") << ""
                                               << "" << true << "registry exploded";
    }

    void fallsBackWhenFactsUnreadable()
    {
        QFETCH(QString, machineIdFailure);
        QFETCH(QString, buildFailure);
        QFETCH(bool, throws);
        QFETCH(QString, error);
        FakeDeviceInformation device;
        // The remaining facts are all readable. If the fallback kept what had been read so far,
        // the model or user agent would be filled and the comparison with the bare record would
        // fail.
        device.machineIdValue = QStringLiteral("{8A2B0C1D-1111-2222-3333-444455556666}");
        device.productNameValue = QStringLiteral("Windows 10 Pro");
        device.displayVersionValue = QStringLiteral("22H2");
        device.machineIdFailure = machineIdFailure;
        device.buildFailure = buildFailure;
        device.throws = throws;
        velmora::test::LogCapture log;

        // The fallback id is the current time in milliseconds, which cannot be known in advance.
        // Taking the time before and after the call gives the range it has to lie in, both ends
        // included.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const DeviceIdentity identity = QCoro::waitFor(velmora::getDeviceInfo(device));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // Demands plain digits first, so that the toLongLong() calls below work on a real number;
        // for other text they would return 0.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+$")).match(identity.deviceId).hasMatch(),
                 qPrintable(identity.deviceId));
        QVERIFY(identity.deviceId.toLongLong() >= before && identity.deviceId.toLongLong() <= after);
        DeviceIdentity expected;
        // Copied from the result because the id changes with each run; it has been checked against
        // the time range above, so the comparison is about the remaining fields.
        expected.deviceId = identity.deviceId;
        QVERIFY(identity == expected); // deviceType "windows", every other key absent
        QVERIFY(!identity.deviceModel && !identity.userAgent && !identity.oaid && !identity.idfa);
        // The error is the only line: the "=== Windows Device Info ===" block must not appear, not
        // even in part.
        QCOMPARE(log.lines(), QStringList{"Error getting device info: " + error});
    }
};

// A QCoreApplication is enough, since the device facts come from the double and no window is
// involved.
QTEST_GUILESS_MAIN(DeviceIdentityTest)
#include "tst_deviceidentity.moc"

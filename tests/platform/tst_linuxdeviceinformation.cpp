// LinuxDeviceInformation: machine id files and os-release parsing, on files in a temporary folder.
#include "platform/linux/linuxdeviceinformation.h"

#include <QTemporaryDir>
#include <QtTest>

using velmora::DeviceInformation;
using velmora::LinuxDeviceInformation;

namespace {

// Writes the file (a null text writes nothing) and returns its path.
std::string place(const QTemporaryDir &dir, const QString &name, const QString &content)
{
    const QString path = dir.filePath(name);
    if (!content.isNull()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return path.toStdString();
}

QString text(const std::optional<std::string> &value)
{
    return value ? QString::fromStdString(*value) : QStringLiteral("<missing>");
}

} // namespace

class LinuxDeviceInformationTest final : public QObject
{
    Q_OBJECT

private slots:
    void machineId_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected"); // empty: a Failure

        QTest::newRow("first file, newline trimmed") << "0123abcd\n"
                                                     << "ffff\n"
                                                     << "0123abcd";
        QTest::newRow("first missing") << QString() << "ffff\n"
                                       << "ffff";
        QTest::newRow("first empty") << "\n"
                                     << "ffff"
                                     << "ffff";
        QTest::newRow("first not yet initialised") << "uninitialized\n"
                                                   << "ffff"
                                                   << "ffff";
        QTest::newRow("none usable") << "" << QString() << "";
    }

    void machineId()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const LinuxDeviceInformation device({place(dir, "machine-id", first), place(dir, "dbus-id", second)},
                                            {});

        const auto id = device.machineId();

        if (expected.isEmpty()) {
            const auto *failure = std::get_if<DeviceInformation::Failure>(&id);
            QVERIFY(failure);
            QVERIFY2(QString::fromStdString(failure->reason).contains(dir.filePath("machine-id")),
                     failure->reason.c_str());
        } else {
            QCOMPARE(text(std::get<std::optional<std::string>>(id)), expected);
        }
    }

    void osRelease_data()
    {
        QTest::addColumn<QString>("etc");
        QTest::addColumn<QString>("usrLib");
        QTest::addColumn<QString>("productName");
        QTest::addColumn<QString>("displayVersion");

        QTest::newRow("double quotes")
            << "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nVERSION_ID=\"12\"\n"
               "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
            << QString() << "Debian GNU/Linux 12 (bookworm)"
            << "12";
        QTest::newRow("single quotes, unquoted, comments and blanks")
            << "# comment\n\nPRETTY_NAME='Fedora Linux 40 (Workstation)'\nVERSION_ID=40\n"
            << QString() << "Fedora Linux 40 (Workstation)"
            << "40";
        QTest::newRow("escapes inside double quotes") << "PRETTY_NAME=\"A \\\"quoted\\\" \\$name\"\n"
                                                      << QString() << "A \"quoted\" $name"
                                                      << "<missing>";
        QTest::newRow("longer keys with the same start do not match")
            << "PRETTY_NAME_EXTRA=\"no\"\nVERSION_ID_LIKE=1\nPRETTY_NAME=\"yes\"\nVERSION_ID=2\n"
            << QString() << "yes"
            << "2";
        QTest::newRow("NAME when PRETTY_NAME is missing") << "NAME=Alpine\n"
                                                          << QString() << "Alpine"
                                                          << "<missing>";
        QTest::newRow("/usr/lib/os-release when /etc has none")
            << QString() << "PRETTY_NAME=\"Arch Linux\"\nVERSION_ID=rolling\n"
            << "Arch Linux"
            << "rolling";
        QTest::newRow("/etc wins even without the key") << "ID=x\n"
                                                        << "PRETTY_NAME=\"Arch Linux\"\nVERSION_ID=rolling\n"
                                                        << "<missing>"
                                                        << "<missing>";
        QTest::newRow("no file") << QString() << QString() << "<missing>"
                                 << "<missing>";
    }

    void osRelease()
    {
        QFETCH(QString, etc);
        QFETCH(QString, usrLib);
        QFETCH(QString, productName);
        QFETCH(QString, displayVersion);
        QTemporaryDir dir;
        const LinuxDeviceInformation device(
            {}, {place(dir, "etc-os-release", etc), place(dir, "usr-os-release", usrLib)});

        QCOMPARE(text(device.productName()), productName);
        QCOMPARE(text(device.displayVersion()), displayVersion);
    }
};

QTEST_GUILESS_MAIN(LinuxDeviceInformationTest)
#include "tst_linuxdeviceinformation.moc"

// The Linux protected store on a real Secret Service (a private keyring set up by the test runner).

#include "platform/linux/keychainprotectedstore.h"

#include <QCoroTask>
#include <QTest>

using namespace velmora;

class TestKeychainProtectedStore : public QObject
{
    Q_OBJECT

private slots:
    void valueSurvivesARestartOfTheStore()
    {
        {
            KeychainProtectedStore store(QStringLiteral("VelmoraTest"));
            QVERIFY(QCoro::waitFor(store.write(QStringLiteral("accessToken"), QStringLiteral("tok-密钥-1"))));
        }
        KeychainProtectedStore restarted(QStringLiteral("VelmoraTest"));
        QCOMPARE(QCoro::waitFor(restarted.read(QStringLiteral("accessToken"))),
                 std::optional(QStringLiteral("tok-密钥-1")));
    }

    void removedAndUnknownKeysReadAsAbsent()
    {
        KeychainProtectedStore store(QStringLiteral("VelmoraTest"));
        QVERIFY(QCoro::waitFor(store.write(QStringLiteral("savedPassword"), QStringLiteral("pw"))));
        QVERIFY(QCoro::waitFor(store.remove(QStringLiteral("savedPassword"))));
        QVERIFY(!QCoro::waitFor(store.read(QStringLiteral("savedPassword"))).has_value());
        QVERIFY(!QCoro::waitFor(store.read(QStringLiteral("refreshToken"))).has_value());
        // Removing what is not there is not a failure.
        QVERIFY(QCoro::waitFor(store.remove(QStringLiteral("refreshToken"))));
    }

    void emptyTextIsAValueNotAbsence()
    {
        KeychainProtectedStore store(QStringLiteral("VelmoraTest"));
        QVERIFY(QCoro::waitFor(store.write(QStringLiteral("refreshToken"), QString())));
        QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("refreshToken"))), std::optional(QString()));
    }
};

QTEST_GUILESS_MAIN(TestKeychainProtectedStore)
#include "tst_keychainprotectedstore.moc"

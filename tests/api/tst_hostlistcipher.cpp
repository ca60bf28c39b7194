// HostListCipher: AES-256-CTR against a published test vector, round trips, every kind of corrupt
// body, and the filter that turns the plain text into base URLs.
#include "api/hostlistcipher.h"

#include <QtTest>

using velmora::HostListCipher;

namespace {

const QByteArray kKey = QByteArrayLiteral("0123456789abcdef0123456789ABCDEF");
const QByteArray kOtherKey = QByteArrayLiteral("fedcba9876543210FEDCBA9876543210");
const QByteArray kFixedIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");

QString encryptedBody(const QByteArray &plain, const QByteArray &iv = kFixedIv)
{
    const auto result = HostListCipher(kKey).encrypt(plain, iv);
    if (!result)
        qFatal("cannot encrypt: %s", qPrintable(result.error));
    return *result.text;
}

// The body with the ciphertext's last byte XORed with mask; counter mode carries that straight to
// the last plain byte, which is the padding length.
QString withLastByteFlipped(const QString &body, char mask)
{
    const QStringList pieces = body.split(QLatin1Char(':'));
    QByteArray ciphertext = QByteArray::fromBase64(pieces[1].toLatin1());
    ciphertext.back() = char(ciphertext.back() ^ mask);
    return pieces[0] + QLatin1Char(':') + QString::fromLatin1(ciphertext.toBase64());
}

} // namespace

class HostListCipherTest final : public QObject
{
    Q_OBJECT

private slots:
    // NIST SP 800-38A, F.5.5 CTR-AES256.Encrypt. The second counter block carries from the last byte
    // into the one before it, so a counter that is not incremented as a 128-bit number shows here.
    void matchesPublishedCounterModeVector()
    {
        const QByteArray key =
            QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
        const QByteArray iv = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
        const QByteArray plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a"
                                                     "ae2d8a571e03ac9c9eb76fac45af8e51"
                                                     "30c81c46a35ce411e5fbc1191a0a52ef"
                                                     "f69f2445df4f9b17ad2b417be66c3710");
        const QByteArray expected = QByteArray::fromHex("601ec313775789a5b7a7f504bbf3d228"
                                                        "f443e3ca4d62b59aca84e990cacaf5c5"
                                                        "2b0930daa23de94ce87017ba2d84988d"
                                                        "dfc9c58db67aada613c2dd08457941a6");
        const HostListCipher cipher(key);

        const auto body = cipher.encrypt(plain, iv);
        QVERIFY2(body, qPrintable(body.error));
        const QStringList pieces = body.text->split(QLatin1Char(':'));
        QCOMPARE(pieces.size(), 2);
        QCOMPARE(QByteArray::fromBase64(pieces[0].toLatin1()), iv);
        const QByteArray ciphertext = QByteArray::fromBase64(pieces[1].toLatin1());
        QCOMPARE(ciphertext.size(), 80); // a whole block of padding follows 64 bytes
        QCOMPARE(ciphertext.left(64), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty: one block of padding") << QString();
        QTest::newRow("exactly one block") << QStringLiteral("https://a.examp");
        QTest::newRow("domain list") << QStringLiteral("https://api1.example.com,https://api2.example.net");
        QTest::newRow("multi-byte UTF-8") << QStringLiteral("https://例子.测试,https://b.example");
    }

    void roundTrip()
    {
        QFETCH(QString, plain);
        const HostListCipher cipher(kKey);

        const auto first = cipher.encrypt(plain.toUtf8());
        const auto second = cipher.encrypt(plain.toUtf8());
        QVERIFY(first && second);
        QVERIFY2(*first.text != *second.text, "each body gets its own random IV");

        const auto decrypted = cipher.decrypt(*first.text);
        QVERIFY2(decrypted, qPrintable(decrypted.error));
        QCOMPARE(*decrypted.text, plain);
        QCOMPARE(*cipher.decrypt(*second.text).text, plain);
    }

    void toleratedBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const QString body = encryptedBody("https://a.example");
        QTest::newRow("pieces after the second colon ignored") << body + ":junk:more"
                                                               << "https://a.example";
        QTest::newRow("trailing newline of the published file") << body + "\n"
                                                                << "https://a.example";
        QTest::newRow("malformed UTF-8 replaced")
            << encryptedBody("ok\xff,x") << QStringLiteral("ok") + QChar(QChar::ReplacementCharacter) + ",x";
    }

    void toleratedBodies()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const auto decrypted = HostListCipher(kKey).decrypt(body);
        QVERIFY2(decrypted, qPrintable(decrypted.error));
        QCOMPARE(*decrypted.text, expected);
    }

    void corruptBodies_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("errorMentions");

        // 17 plain bytes: the padding is fifteen bytes of 0x0f.
        const QString body = encryptedBody("https://a.example");
        const QStringList pieces = body.split(QLatin1Char(':'));
        const QString &iv = pieces[0];
        const QString &ciphertext = pieces[1];
        const QByteArray cipherBytes = QByteArray::fromBase64(ciphertext.toLatin1());

        QTest::newRow("empty body") << kKey << QString() << "\":\"";
        QTest::newRow("no colon") << kKey << iv + ciphertext << "\":\"";
        QTest::newRow("IV not Base64") << kKey << "AAEC*AQF:" + ciphertext << "IV is not valid Base64";
        QTest::newRow("ciphertext not Base64") << kKey << iv + ":" + ciphertext.left(20) + "$"
                                               << "ciphertext is not";
        QTest::newRow("short IV") << kKey
                                  << QString::fromLatin1(kFixedIv.left(8).toBase64()) + ":" + ciphertext
                                  << "IV has 8 bytes";
        QTest::newRow("ciphertext not whole blocks")
            << kKey << iv + ":" + QString::fromLatin1(cipherBytes.chopped(1).toBase64()) << "multiple of 16";
        QTest::newRow("empty ciphertext") << kKey << iv + ":"
                                          << "multiple of 16";
        QTest::newRow("padding length 0") << kKey << withLastByteFlipped(body, 0x0f) << "padding";
        QTest::newRow("padding length 17") << kKey << withLastByteFlipped(body, 0x0f ^ 0x11) << "padding";
        // The last byte says 2 but the byte before it is 0x0f: only checking the last byte passes this.
        QTest::newRow("padding bytes disagree")
            << kKey << withLastByteFlipped(body, 0x0f ^ 0x02) << "padding";
        QTest::newRow("wrong key") << kOtherKey << body << "padding";
        QTest::newRow("key not 32 bytes") << kKey.left(31) << body << "31 bytes";
    }

    void corruptBodies()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, body);
        QFETCH(QString, errorMentions);

        const auto result = HostListCipher(key).decrypt(body);
        QVERIFY(!result);
        QVERIFY2(result.error.contains(errorMentions), qPrintable(result.error));
    }

    void encryptRejectsBadParameters()
    {
        QVERIFY(!HostListCipher(kKey.left(16)).encrypt("x"));
        QVERIFY(!HostListCipher(kKey).encrypt("x", kFixedIv.left(15)));
    }

    void parseDomains_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("blanks, empty entry, no scheme, other scheme")
            << "  https://a.example.com ,, b.example.com, ftp://c.example.com , http://d.example.com:8080  "
            << QStringList{"https://a.example.com", "http://d.example.com:8080"};
        QTest::newRow("line breaks and tabs around entries")
            << "\nhttps://a.example\t,\r\n https://b.example\n"
            << QStringList{"https://a.example", "https://b.example"};
        QTest::newRow("duplicates kept in order")
            << "https://b.example,https://a.example,https://b.example"
            << QStringList{"https://b.example", "https://a.example", "https://b.example"};
        QTest::newRow("scheme must lead, not just appear")
            << "see https://a.example,https://b.example" << QStringList{"https://b.example"};
        QTest::newRow("blank text") << " \n " << QStringList{};
        QTest::newRow("only separators") << ",,," << QStringList{};
    }

    void parseDomains()
    {
        QFETCH(QString, plain);
        QFETCH(QStringList, expected);
        QCOMPARE(HostListCipher::parseDomains(plain), expected);
    }
};

QTEST_GUILESS_MAIN(HostListCipherTest)
#include "tst_hostlistcipher.moc"

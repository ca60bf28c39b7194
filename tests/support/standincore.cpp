#include "standincore.h"

#include "buildtree.h"

#include "tunnel/corehost.h"
#include "tunnel/xraycorelibrary.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTest>
#include <algorithm>

namespace velmora::test {

namespace {
const char kRecordVariable[] = "VELMORA_STANDIN_CORE_RECORD";

// Replaces earlier content. The file is closed on return, so the content is on disk before the
// caller goes on to start the core.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}
} // namespace

// The old value and whether it was set are kept apart, because qgetenv gives an empty array both
// for an unset variable and for an empty one.
StandInCore::StandInCore()
    : m_oldRecord(qgetenv(kRecordVariable))
    , m_hadRecord(qEnvironmentVariableIsSet(kRecordVariable))
{
    const QString built = buildtree::standInCoreLibrary();
    // QFAIL leaves the constructor here, so the record variable keeps its old value when the
    // library is missing.
    if (built.isEmpty() || !QFile::copy(built, libraryPath()))
        QFAIL("the stand-in core (target standincore) was not built");
    qputenv(kRecordVariable, m_dir.filePath(QStringLiteral("core-record.jsonl")).toUtf8());
}

StandInCore::~StandInCore()
{
    if (m_hadRecord)
        qputenv(kRecordVariable, m_oldRecord);
    else
        qunsetenv(kRecordVariable);
}

QString StandInCore::libraryPath() const
{
    // The name comes from XrayCoreLibrary, so the copy is called what that class says on this
    // platform.
    return m_dir.filePath(XrayCoreLibrary::fileName());
}

QString StandInCore::geoAssetDirectory() const
{
    return m_dir.filePath(QStringLiteral("data/") + CoreHost::kAssetFolder + QStringLiteral("/assets/geo"));
}

void StandInCore::putGeoAsset(const QString &name, const QByteArray &content) const
{
    QDir().mkpath(geoAssetDirectory());
    writeFile(geoAssetDirectory() + QLatin1Char('/') + name, content);
}

void StandInCore::failNextStart(const QString &error) const
{
    // The folder may not exist before the first start; mkpath also succeeds when it does.
    QDir().mkpath(workingDirectory());
    writeFile(workingDirectory() + QStringLiteral("/standin-fail-next-start"), error.toUtf8());
}

void StandInCore::failNextStop() const
{
    QDir().mkpath(workingDirectory());
    // The file has no content: its presence is the whole message.
    writeFile(workingDirectory() + QStringLiteral("/standin-fail-next-stop"), {});
}

void StandInCore::answerNextStartRaw(const QByteArray &text) const
{
    QDir().mkpath(workingDirectory());
    writeFile(workingDirectory() + QStringLiteral("/standin-raw-next-result"), text);
}

void StandInCore::clearRecords() const
{
    QFile::remove(m_dir.filePath(QStringLiteral("core-record.jsonl")));
}

QList<QJsonObject> StandInCore::records() const
{
    QList<QJsonObject> result;
    QFile file(m_dir.filePath(QStringLiteral("core-record.jsonl")));
    // No file means no recorded call, for instance after clearRecords(), and is not a failure.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The newline that ends the last record leaves an empty piece after the split.
        if (!line.isEmpty())
            result.append(QJsonDocument::fromJson(line).object());
    }
    return result;
}

void StandInCore::setTraffic(qint64 uplink, qint64 downlink) const
{
    QDir().mkpath(workingDirectory());
    // Replaced in one step: the core reads it from its own thread at any moment.
    QSaveFile file(workingDirectory() + QStringLiteral("/standin-traffic"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // setTraffic(1500, 3000) writes "1500 3000", uplink first. Nothing shows under the real name
    // until commit().
    file.write(QByteArray::number(uplink) + ' ' + QByteArray::number(downlink));
    QVERIFY(file.commit());
}

void StandInCore::answerNextProbe(const QByteArray &answer) const
{
    QDir().mkpath(workingDirectory());
    writeFile(workingDirectory() + QStringLiteral("/standin-probe"), answer);
}

void StandInCore::logNext(const QStringList &lines) const
{
    QDir().mkpath(workingDirectory());
    writeFile(workingDirectory() + QStringLiteral("/standin-log"), lines.join(QLatin1Char('\n')).toUtf8());
}

QStringList StandInCore::calls() const
{
    QStringList result;
    for (const QJsonObject &record : records()) {
        const QString call = record.value(QLatin1String("call")).toString();
        // Probes are left out so that a test can compare the exact list of starts and stops,
        // however many probes ran in between; probeCount() counts them.
        if (call != u"probe")
            result.append(call);
    }
    return result;
}

int StandInCore::probeCount() const
{
    const QList<QJsonObject> all = records();
    return int(std::count_if(all.cbegin(), all.cend(), [](const QJsonObject &record) {
        return record.value(QLatin1String("call")).toString() == u"probe";
    }));
}

QJsonObject StandInCore::lastRun() const
{
    const QList<QJsonObject> all = records();
    // Searched from the end, so after a restart the newer configuration is found.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->value(QLatin1String("call")).toString() == u"run")
            return *it;
    }
    return {};
}

bool StandInCore::lastRunRoutesGlobally() const
{
    // With no recorded start the rules are empty and the result is true, so a test that depends on
    // a start checks for one separately.
    const QJsonArray rules =
        lastRun()[QLatin1String("config")][QLatin1String("routing")][QLatin1String("rules")].toArray();
    for (const QJsonValue &rule : rules) {
        // Both parts have to match in one rule: a direct rule for other domains does not make the
        // routing smart.
        if (rule[QLatin1String("outboundTag")].toString() == QLatin1String("direct") &&
            rule[QLatin1String("domain")].toArray().contains(QStringLiteral("geosite:cn")))
            return false;
    }
    return true;
}

QString StandInCore::lastServer() const
{
    const QJsonObject config = lastRun().value(QLatin1String("config")).toObject();
    for (const QJsonValue &outbound : config.value(QLatin1String("outbounds")).toArray()) {
        if (outbound[QLatin1String("tag")].toString() != u"proxy")
            continue;
        const QJsonValue server = outbound[QLatin1String("settings")][QLatin1String("vnext")][0];
        return server[QLatin1String("address")].toString() + QLatin1Char(':') +
               QString::number(server[QLatin1String("port")].toInt());
    }
    return {};
}

} // namespace velmora::test

#pragma once
// The stand-in core library (tools/stand-in-core) copied into a temporary "executable directory", with
// its call record and its switches for the next start, for tests of the core host and its callers.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace velmora::test {

class StandInCore final
{
public:
    // Copies the built library in as libXray.so (libXray.dll on Windows) and points the stand-in's
    // record at a file of this directory for the life of the object. Fails the test when the library
    // was not built.
    StandInCore();
    ~StandInCore();
    StandInCore(const StandInCore &) = delete;
    StandInCore &operator=(const StandInCore &) = delete;

    QString executableDirectory() const { return m_dir.path(); }
    QString workingDirectory() const { return m_dir.filePath(QStringLiteral("xray_home")); }
    QString libraryPath() const;
    // Where the deployment keeps the geo files the core host copies from.
    QString geoAssetDirectory() const;
    // Writes `name` with `content` into the geo asset directory.
    void putGeoAsset(const QString &name, const QByteArray &content) const;

    // The next start is refused: {"success": false, "error": error (a default when empty)}.
    void failNextStart(const QString &error = {}) const;
    // The next stop (after a start) answers a null pointer and the core keeps running.
    void failNextStop() const;
    // The next start proceeds but answers `text` as it is, without Base64.
    void answerNextStartRaw(const QByteArray &text) const;

    // While it runs the core counts `uplink` and `downlink` bytes through the tunnel.
    void setTraffic(qint64 uplink, qint64 downlink) const;
    // The next probe through the tunnel answers `answer` (the core's JSON result object).
    void answerNextProbe(const QByteArray &answer) const;
    // The next read of the core's log gives these lines.
    void logNext(const QStringList &lines) const;

    // Every call so far, in order: "call" is "run" or "stop" (see tools/stand-in-core for the members).
    QList<QJsonObject> records() const;
    QStringList calls() const; // the "call" member of each start and stop record
    int probeCount() const;    // the health probes sent through the tunnel
    void clearRecords() const;
    QJsonObject lastRun() const; // empty when nothing was started
    // The proxy outbound's server as the core read it from the last start: "address:port".
    QString lastServer() const;
    // The last start's routing sends everything through the proxy: no direct rule for Chinese sites
    // (the smart routing has one).
    bool lastRunRoutesGlobally() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRecord;
    bool m_hadRecord = false;
};

} // namespace velmora::test

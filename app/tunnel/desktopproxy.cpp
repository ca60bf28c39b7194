/*
 * Points the desktops' proxy settings at the core and later gives the user's own settings back.
 * Settings travel as JSON objects keyed by desktop, and the user's are saved in the preferences
 * before the first write, so they outlast a crash. Switching on reads, remembers, writes and reads
 * again; switching off plans from the record, writes and reads again. The awaiting and the
 * blocking switch-off share the planning and checking steps, so both follow the same rules. m_on
 * tells whether settings of ours may still be in place.
 */
#include "tunnel/desktopproxy.h"

#include "base/log.h"
#include "core/preferences.h"
#include "platform/processrunner.h"

#include <QJsonDocument>
#include <algorithm>

namespace velmora {

namespace {

using Calls = QList<DesktopProxySettings::Call>;

const QString kCoreServer = QStringLiteral("127.0.0.1:10809");

// A tool that ran to its end and said it succeeded.
bool succeeded(const ProcessResult &result)
{
    // The exit code means something only if the tool started at all, so both are checked.
    return result.started && result.exitCode == 0;
}

// Runs all calls in order even after one fails, so a tool that fails for one desktop does not keep
// the others from being set. The list is taken by value because it must live across the awaits.
QCoro::Task<bool> runCalls(Calls calls)
{
    bool all = true;
    for (const DesktopProxySettings::Call &call : calls) {
        const ProcessResult result = co_await ProcessRunner::run(call.tool, call.arguments);
        all = succeeded(result) && all;
    }
    co_return all;
}

// What the tools say is not looked at: reading the settings back tells what they did.
void runCallsBlocking(const Calls &calls)
{
    for (const DesktopProxySettings::Call &call : calls)
        ProcessRunner::runBlocking(call.tool, call.arguments);
}

// Keeps a failed tool (absent) apart from one that succeeded and printed nothing (an empty array).
std::optional<QByteArray> outputOf(const ProcessResult &result)
{
    return succeeded(result) ? std::optional(result.output) : std::nullopt;
}

// Takes the shared pointer by value, which keeps the settings object alive across the awaits. A
// failed call still adds an entry, so each output stays at the position of its call for parse().
QCoro::Task<QJsonObject> read(std::shared_ptr<DesktopProxySettings> settings)
{
    QList<std::optional<QByteArray>> outputs;
    for (const DesktopProxySettings::Call &call : settings->readCalls()) {
        const ProcessResult result = co_await ProcessRunner::run(call.tool, call.arguments);
        outputs.append(outputOf(result));
    }
    co_return settings->parse(outputs);
}

// Has to collect the outputs in the same order as read(), since the same parse() takes both.
QJsonObject readBlocking(const DesktopProxySettings &settings)
{
    QList<std::optional<QByteArray>> outputs;
    for (const DesktopProxySettings::Call &call : settings.readCalls())
        outputs.append(outputOf(ProcessRunner::runBlocking(call.tool, call.arguments)));
    return settings.parse(outputs);
}

QJsonObject only(const QJsonObject &object, const QStringList &keys)
{
    QJsonObject part;
    // A key the object lacks gives an undefined value, and inserting that leaves the key out.
    for (const QString &key : keys)
        part.insert(key, object.value(key));
    return part;
}

} // namespace

// Both pointers may be null: without preferences nothing is remembered, and without settings the
// switches do nothing and report success.
DesktopProxy::DesktopProxy(Preferences *preferences, std::shared_ptr<DesktopProxySettings> settings)
    : m_preferences(preferences)
    , m_settings(std::move(settings))
{}

// No preferences, no entry and text that is not a JSON object all give the same answer: nothing
// remembered.
std::optional<QJsonObject> DesktopProxy::remembered() const
{
    if (!m_preferences)
        return std::nullopt;
    const std::optional<QString> text = m_preferences->get(Pref::savedDesktopProxy);
    const QJsonDocument document = text ? QJsonDocument::fromJson(text->toUtf8()) : QJsonDocument();
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

void DesktopProxy::store(const QJsonObject &record)
{
    if (!m_preferences)
        return;
    // An empty record removes the entry instead of storing "{}", so remembered() then reports
    // absence.
    if (!record.isEmpty())
        m_preferences->set(Pref::savedDesktopProxy,
                           QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    else if (m_preferences->get(Pref::savedDesktopProxy))
        m_preferences->remove(Pref::savedDesktopProxy);
}

// Only logs: with no record there is nothing to restore such a desktop to.
void DesktopProxy::reportUnremembered(const QJsonObject &current, const QJsonObject &record) const
{
    for (const QString &desktop : m_settings->desktopsPointingAtCore(current)) {
        if (!record.contains(desktop))
            logLine(QStringLiteral("桌面代理指向本客户端，但没有记录用户原有的设置，未作改动: ") + desktop);
    }
}

void DesktopProxy::rememberBeforeSwitchOn(const QJsonObject &current)
{
    QJsonObject record = remembered().value_or(QJsonObject());
    // A desktop whose write-back is still to come (pointing at the core after a restart or a crash, or
    // given back in part) keeps what was remembered for it: what it holds now is partly ours. A desktop
    // pointing at the core with nothing remembered has nothing of the user's left to remember.
    const QStringList atCore = m_settings->desktopsPointingAtCore(current);
    const QStringList ours = m_settings->desktopsOfOurMaking(record, current);
    reportUnremembered(current, record);
    for (auto desktop = current.begin(); desktop != current.end(); ++desktop) {
        // Three cases: a recorded desktop still at the core keeps its record; one holding the
        // user's settings is recorded afresh, replacing an older entry; one at the core without a
        // record is left out.
        const bool pending = record.contains(desktop.key()) &&
                             (atCore.contains(desktop.key()) || ours.contains(desktop.key()));
        if (!pending && !atCore.contains(desktop.key()))
            record.insert(desktop.key(), desktop.value());
    }
    store(record);
}

bool DesktopProxy::checkSwitchedOn(const QJsonObject &current, const QJsonObject &after, bool ran)
{
    // Read back: a desktop may accept a write it never stores.
    const QStringList atCore = m_settings->desktopsPointingAtCore(after);
    const QStringList desktops = current.keys();
    // Measured against the desktops that answered the first reading, so one that is missing from
    // the second counts as failed.
    const bool all = std::all_of(desktops.begin(), desktops.end(),
                                 [&atCore](const QString &desktop) { return atCore.contains(desktop); });
    const bool landed = ran && all;
    logLine(landed ? QStringLiteral("桌面代理已开启: ") + kCoreServer : QStringLiteral("设置桌面代理失败"));
    return landed;
}

QCoro::Task<bool> DesktopProxy::switchOn()
{
    if (!m_settings)
        co_return true;
    auto reading = read(m_settings);
    const QJsonObject current = co_await std::move(reading);
    const Calls calls = m_settings->switchOnCalls(current);
    if (calls.isEmpty())
        co_return true; // no desktop answered: nothing of it is managed
    // Has to come before the writes: afterwards a reading would show the core's address instead of
    // the user's settings.
    rememberBeforeSwitchOn(current);
    m_on = true; // even half-written, the switch-off and the guard must cover it
    auto writing = runCalls(calls);
    const bool ran = co_await std::move(writing);
    auto rereading = read(m_settings);
    const QJsonObject after = co_await std::move(rereading);
    co_return checkSwitchedOn(current, after, ran);
}

// Sorts the remembered desktops and prunes the record. Of A, B, C and D, where A is unreadable, B
// already holds the user's settings, C points at the core and D points elsewhere, A and C stay
// recorded, B and D are dropped, and only C is written.
DesktopProxy::WriteBack DesktopProxy::planWriteBack(const QJsonObject &current)
{
    const std::optional<QJsonObject> before = remembered();
    QJsonObject record = before.value_or(QJsonObject());
    reportUnremembered(current, record);
    const QStringList atCore = m_settings->desktopsPointingAtCore(current);
    const QStringList back = m_settings->desktopsHolding(record, current);
    const QStringList ours = m_settings->desktopsOfOurMaking(record, current);
    QStringList toWrite;
    // keys() returns a separate list, so removing entries from the record inside the loop does not
    // disturb it.
    for (const QString &desktop : record.keys()) {
        if (!current.contains(desktop))
            continue; // unreadable now: nothing can be checked, it stays remembered
        if (back.contains(desktop)) {
            record.remove(desktop);
        } else if (atCore.contains(desktop) || ours.contains(desktop)) {
            // Stays in the record until checkWrittenBack has seen the user's settings in place, so
            // a failed write can be tried again.
            toWrite.append(desktop);
        } else {
            record.remove(desktop);
            logLine(QStringLiteral("桌面代理已不指向本客户端，未作改动: ") + desktop);
        }
    }
    if (before)
        store(record);
    return {m_settings->restoreCalls(only(record, toWrite)), toWrite};
}

// Judges only the desktops that were to be written; unreadable ones stay remembered without
// counting as a failure. If A is back and B is not, the record keeps B, m_on stays true and the
// result is false, so the next switch-off tries B again.
bool DesktopProxy::checkWrittenBack(const WriteBack &writeBack, const QJsonObject &after)
{
    QJsonObject record = remembered().value_or(QJsonObject());
    const QStringList back = m_settings->desktopsHolding(record, after);
    bool all = true;
    for (const QString &desktop : writeBack.desktops) {
        if (back.contains(desktop))
            record.remove(desktop);
        else
            all = false;
    }
    store(record);
    m_on = !all;
    logLine(all ? QStringLiteral("桌面代理已关闭，已恢复用户原有的代理设置")
                : QStringLiteral("关闭桌面代理失败"));
    return all;
}

QCoro::Task<bool> DesktopProxy::switchOff()
{
    if (!m_settings)
        co_return true;
    auto reading = read(m_settings);
    const QJsonObject current = co_await std::move(reading);
    const WriteBack writeBack = planWriteBack(current);
    if (writeBack.calls.isEmpty()) {
        m_on = false; // nothing of ours to give back
        co_return true;
    }
    auto writing = runCalls(writeBack.calls);
    // The tools' own verdict is dropped here; the reading that follows decides whether the
    // settings are back.
    co_await std::move(writing);
    auto rereading = read(m_settings);
    const QJsonObject after = co_await std::move(rereading);
    co_return checkWrittenBack(writeBack, after);
}

// Holds the calling thread until the tools are done and needs no coroutine to be resumed. The
// outcome shows only in m_on, the record and the log.
void DesktopProxy::switchOffBlocking()
{
    if (!m_settings)
        return;
    const WriteBack writeBack = planWriteBack(readBlocking(*m_settings));
    if (writeBack.calls.isEmpty()) {
        m_on = false;
        return;
    }
    runCallsBlocking(writeBack.calls);
    checkWrittenBack(writeBack, readBlocking(*m_settings));
}

} // namespace velmora

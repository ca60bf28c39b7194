/*
 * Builds the command lines that read, switch and restore the desktop proxy, and interprets what
 * the reading ones print; it runs none of them itself. The output of readCalls() goes through
 * parse() into one object per desktop, and that object is both the current state the desktops...
 * methods compare and the remembered state restoreCalls() writes back. The two setting tables
 * drive all of this, so their ids, their order and the text form of their values must fit what the
 * tools take and print.
 */
#include "platform/linux/linuxdesktopproxysettings.h"

#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

struct Setting
{
    const char *id;   // the remembered value's name; for GNOME "<sub-schema>.<key>" or "<key>"
    const char *ours; // the value pointing at the core, in the tool's own text form
};

// The mode last: applications see the finished settings when it turns to manual.
constexpr Setting kGnomeSettings[] = {
    {"http.host", "'127.0.0.1'"},
    {"http.port", "10809"},
    {"https.host", "'127.0.0.1'"},
    {"https.port", "10809"},
    {"socks.host", "'127.0.0.1'"},
    {"socks.port", "10808"},
    {"ignore-hosts", "['localhost', '127.0.0.0/8', '::1', '10.0.0.0/8', '172.16.0.0/12', "
                     "'192.168.0.0/16', '169.254.0.0/16', 'fe80::/10', '*.local']"},
    {"mode", "'manual'"},
};

// These values are plain text, without the quotes gsettings uses, and the port follows the address
// after a space. ProxyType stands last for the same reason as GNOME's mode.
constexpr Setting kKdeSettings[] = {
    {"httpProxy", "http://127.0.0.1 10809"},
    {"httpsProxy", "http://127.0.0.1 10809"},
    {"socksProxy", "socks://127.0.0.1 10808"},
    {"NoProxyFor", "localhost,127.0.0.0/8,::1,10.0.0.0/8,172.16.0.0/12,192.168.0.0/16,169.254.0.0/16,"
                   "fe80::/10,.local"},
    {"ProxyType", "1"},
};

const QString kGnomeSchema = QStringLiteral("org.gnome.system.proxy");
const QString kGsettings = QStringLiteral("gsettings");
const QString kGnomeMode = QStringLiteral("mode");
const QString kKdeType = QStringLiteral("ProxyType");

// "http.host" -> {"org.gnome.system.proxy.http", "host"}; "mode" -> {"org.gnome.system.proxy", "mode"}.
QStringList gnomeSchemaAndKey(const QString &id)
{
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {kGnomeSchema, id};
    return {kGnomeSchema + QLatin1Char('.') + id.left(dot), id.mid(dot + 1)};
}

// The arguments that reading and writing share. A read uses them as they are; a write appends the
// new value or "--delete".
QStringList kdeGroup(const QString &key)
{
    return {QStringLiteral("--file"),         QStringLiteral("kioslaverc"), QStringLiteral("--group"),
            QStringLiteral("Proxy Settings"), QStringLiteral("--key"),      key};
}

// For example, "http.port" and "10809" give `gsettings set org.gnome.system.proxy.http port
// 10809`.
DesktopProxySettings::Call gnomeSet(const QString &id, const QString &value)
{
    return {kGsettings, QStringList{QStringLiteral("set")} + gnomeSchemaAndKey(id) + QStringList{value}};
}

// KDE's running applications reread their proxy when told so.
DesktopProxySettings::Call kdeReparse()
{
    return {QStringLiteral("dbus-send"),
            {QStringLiteral("--type=signal"), QStringLiteral("/KIO/Scheduler"),
             QStringLiteral("org.kde.KIO.Scheduler.reparseSlaveConfiguration"), QStringLiteral("string:")}};
}

QString settingId(const Setting &setting)
{
    return QString::fromLatin1(setting.id);
}

QString oursOf(const Setting &setting)
{
    return QString::fromUtf8(setting.ours);
}

// Ask only for ids that are in the table. Another id gives a null string, which would compare
// equal to the toString() of a setting that is absent.
template<std::size_t N> QString oursFor(const Setting (&settings)[N], const QString &id)
{
    for (const Setting &setting : settings) {
        if (settingId(setting) == id)
            return oursOf(setting);
    }
    return {};
}

// One desktop's settings and how writing them back treats a value that could not be read: GNOME's
// leaves it as it is, KDE's removes it (kreadconfig prints nothing for a key that is not set).
struct DesktopTable
{
    QString name;
    const Setting *begin;
    const Setting *end;
    bool writeBackRemovesAbsent;
};

// The pointers stay valid after the return because the setting tables have static storage.
QList<DesktopTable> tables()
{
    return {{LinuxDesktopProxySettings::kGnome, std::begin(kGnomeSettings), std::end(kGnomeSettings), false},
            {LinuxDesktopProxySettings::kKde, std::begin(kKdeSettings), std::end(kKdeSettings), true}};
}

// The desktops present in both objects whose every value passes `test(table, setting, remembered
// value, value now)`; an absent value is an undefined QJsonValue.
template<typename Test>
QStringList desktopsWhere(const QJsonObject &remembered, const QJsonObject &current, Test test)
{
    QStringList desktops;
    for (const DesktopTable &table : tables()) {
        if (!remembered.contains(table.name) || !current.contains(table.name))
            continue;
        const QJsonObject before = remembered.value(table.name).toObject();
        const QJsonObject now = current.value(table.name).toObject();
        // Two absent values are both undefined and compare equal, so a setting that was unset
        // before and is unset now can pass as unchanged in the tests.
        const bool all = std::all_of(table.begin, table.end, [&](const Setting &setting) {
            return test(table, setting, before.value(settingId(setting)), now.value(settingId(setting)));
        });
        if (all)
            desktops.append(table.name);
    }
    return desktops;
}

} // namespace

LinuxDesktopProxySettings::LinuxDesktopProxySettings(bool gnome, QString kdeRead, QString kdeWrite)
    : m_gnome(gnome)
    , m_kdeRead(std::move(kdeRead))
    , m_kdeWrite(std::move(kdeWrite))
{}

std::shared_ptr<LinuxDesktopProxySettings> LinuxDesktopProxySettings::detect()
{
    if (qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP"))
        return nullptr;
    const auto found = [](const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); };
    QString read;
    QString write;
    // Reader and writer must come from the same version, and 6 is preferred. With kreadconfig6 but
    // no kwriteconfig6, the pair of version 5 is taken if both its tools are found.
    for (const char *version : {"6", "5"}) {
        const QString readTool = QStringLiteral("kreadconfig") + QLatin1String(version);
        const QString writeTool = QStringLiteral("kwriteconfig") + QLatin1String(version);
        if (found(readTool) && found(writeTool)) {
            read = readTool;
            write = writeTool;
            break;
        }
    }
    const bool gnome = found(kGsettings);
    // The two KDE names are set together, so an empty `write` means there is no reader either.
    if (!gnome && write.isEmpty())
        return nullptr;
    return std::make_shared<LinuxDesktopProxySettings>(gnome, read, write);
}

// The order is a contract with parse(), which assigns outputs by position alone. With both
// desktops managed, GNOME's eight settings take places 0 to 7 and KDE's five take places 8 to 12.
QList<DesktopProxySettings::Call> LinuxDesktopProxySettings::readCalls() const
{
    QList<Call> calls;
    if (m_gnome) {
        for (const Setting &setting : kGnomeSettings)
            calls.append(
                {kGsettings, QStringList{QStringLiteral("get")} + gnomeSchemaAndKey(settingId(setting))});
    }
    if (!m_kdeRead.isEmpty()) {
        for (const Setting &setting : kKdeSettings)
            calls.append({m_kdeRead, kdeGroup(settingId(setting))});
    }
    return calls;
}

// Expects one output for each call of readCalls(), in the same order, with std::nullopt for a call
// that gave none. A list that is too short is read as if the rest had given none.
QJsonObject LinuxDesktopProxySettings::parse(const QList<std::optional<QByteArray>> &outputs) const
{
    QJsonObject current;
    qsizetype next = 0;
    const auto output = [&outputs, &next]() -> std::optional<QString> {
        // The place advances even when the output is missing; otherwise one failed call would
        // shift each later value to the wrong setting.
        const qsizetype at = next++;
        if (at >= outputs.size() || !outputs.at(at))
            return std::nullopt;
        return QString::fromUtf8(*outputs.at(at)).trimmed();
    };
    if (m_gnome) {
        QJsonObject gnome;
        for (const Setting &setting : kGnomeSettings) {
            const std::optional<QString> value = output();
            // The text is kept as printed, quotes included: a mode of 'manual' stays in its
            // quotes. That lets it be compared with the table and handed back to `gsettings set`
            // without conversion.
            if (value && !value->isEmpty())
                gnome.insert(settingId(setting), *value);
        }
        // Without the mode the schema is not installed: nothing of GNOME's is managed.
        if (gnome.contains(kGnomeMode))
            current.insert(kGnome, gnome);
    }
    if (!m_kdeRead.isEmpty()) {
        QJsonObject kde;
        // Tells a reader that ran and printed nothing from one that gave no output at all. In the
        // first case KDE is recorded, perhaps as an empty object, and restoring it later deletes
        // the keys; in the second KDE is left out and stays untouched.
        bool answered = false;
        for (const Setting &setting : kKdeSettings) {
            const std::optional<QString> value = output();
            answered = answered || value.has_value();
            // kreadconfig prints nothing for a key that is not set.
            if (value && !value->isEmpty())
                kde.insert(settingId(setting), *value);
        }
        if (answered)
            current.insert(kKde, kde);
    }
    return current;
}

// Looks only at the mode and the HTTP entrance, not at every setting, so a changed list of direct
// hosts or another SOCKS port does not take a desktop off the result.
QStringList LinuxDesktopProxySettings::desktopsPointingAtCore(const QJsonObject &current) const
{
    QStringList desktops;
    const QJsonObject gnome = current.value(kGnome).toObject();
    if (!gnome.isEmpty() && gnome.value(kGnomeMode).toString() == oursFor(kGnomeSettings, kGnomeMode) &&
        gnome.value(QStringLiteral("http.host")).toString() ==
            oursFor(kGnomeSettings, QStringLiteral("http.host")) &&
        gnome.value(QStringLiteral("http.port")).toString() ==
            oursFor(kGnomeSettings, QStringLiteral("http.port")))
        desktops.append(kGnome);
    const QJsonObject kde = current.value(kKde).toObject();
    // No check for an absent KDE object is needed: its type would read as empty text, which
    // differs from "1".
    if (kde.value(kKdeType).toString() == oursFor(kKdeSettings, kKdeType) &&
        kde.value(QStringLiteral("httpProxy")).toString() ==
            oursFor(kKdeSettings, QStringLiteral("httpProxy")))
        desktops.append(kKde);
    return desktops;
}

// Tells where the current values are already what restoreCalls() would leave behind. If NoProxyFor
// was not remembered, KDE passes only while that key is still absent, since restoring deletes it;
// a GNOME value that was not remembered passes whatever it is now.
QStringList LinuxDesktopProxySettings::desktopsHolding(const QJsonObject &remembered,
                                                       const QJsonObject &current) const
{
    return desktopsWhere(
        remembered, current,
        [](const DesktopTable &table, const Setting &, const QJsonValue &before, const QJsonValue &now) {
            if (before.isUndefined() && !table.writeBackRemovesAbsent)
                return true; // never written back
            return now == before;
        });
}

// Each setting may be either the remembered value or ours, so a desktop caught halfway through
// switching on or restoring still counts. With "8080" remembered for http.port, "8080" and "10809"
// pass, but "3128" was set by someone else and rules the whole desktop out.
QStringList LinuxDesktopProxySettings::desktopsOfOurMaking(const QJsonObject &remembered,
                                                           const QJsonObject &current) const
{
    return desktopsWhere(
        remembered, current,
        [](const DesktopTable &, const Setting &setting, const QJsonValue &before, const QJsonValue &now) {
            return now == before || now == QJsonValue(oursOf(setting));
        });
}

// Only desktops that parse() recorded in `current` are switched. The calls must be run in the
// order given, as the mode comes last in both tables.
QList<DesktopProxySettings::Call> LinuxDesktopProxySettings::switchOnCalls(const QJsonObject &current) const
{
    QList<Call> calls;
    if (m_gnome && current.contains(kGnome)) {
        for (const Setting &setting : kGnomeSettings)
            calls.append(gnomeSet(settingId(setting), oursOf(setting)));
    }
    if (!m_kdeWrite.isEmpty() && current.contains(kKde)) {
        for (const Setting &setting : kKdeSettings)
            calls.append({m_kdeWrite, kdeGroup(settingId(setting)) + QStringList{oursOf(setting)}});
        // The signal has to follow the writes, or running applications would reread the old
        // values.
        calls.append(kdeReparse());
    }
    return calls;
}

// Undoes switchOnCalls() from the remembered values, in the opposite sense of order: the mode goes
// first here and last there. A desktop that was not remembered gets no calls.
QList<DesktopProxySettings::Call> LinuxDesktopProxySettings::restoreCalls(const QJsonObject &remembered) const
{
    QList<Call> calls;
    if (m_gnome && remembered.contains(kGnome)) {
        const QJsonObject gnome = remembered.value(kGnome).toObject();
        // The mode first: nothing uses the core's entrances from here on. A value that could not be
        // read stays as it is.
        const auto gnomeOrder = [] {
            QStringList ids{kGnomeMode};
            for (const Setting &setting : kGnomeSettings) {
                if (settingId(setting) != kGnomeMode)
                    ids.append(settingId(setting));
            }
            return ids;
        }();
        for (const QString &id : gnomeOrder) {
            // An absent value is undefined, not a string, so no call is made for it.
            if (gnome.value(id).isString())
                calls.append(gnomeSet(id, gnome.value(id).toString()));
        }
    }
    if (!m_kdeWrite.isEmpty() && remembered.contains(kKde)) {
        const QJsonObject kde = remembered.value(kKde).toObject();
        // The type first, for the same reason as GNOME's mode above.
        QStringList ids{kKdeType};
        for (const Setting &setting : kKdeSettings) {
            if (settingId(setting) != kKdeType)
                ids.append(settingId(setting));
        }
        for (const QString &id : ids) {
            // KDE gets a call for every key. One that was not remembered was unset before, so it
            // is deleted instead of keeping the core's address.
            const QJsonValue value = kde.value(id);
            calls.append(
                {m_kdeWrite, kdeGroup(id) + (value.isString() ? QStringList{value.toString()}
                                                              : QStringList{QStringLiteral("--delete")})});
        }
        calls.append(kdeReparse());
    }
    return calls;
}

} // namespace velmora

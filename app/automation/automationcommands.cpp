/*
 * Carries out automation requests on one window and its application root. A request enters through
 * run(), which looks up its name in a table and calls the matching handler; the handler answers
 * with a JSON object built by success() or failure(). Handlers that act on an item turn the
 * request into a query and the query into an item, and stop at the first error text. The window
 * and the root are held as weak pointers that run() checks before it calls a handler, so the
 * handlers rely on that check.
 */
#include "automation/automationcommands.h"

#include "automation/accessibleinfo.h"
#include "automation/inputdelivery.h"
#include "automation/itemquery.h"
#include "automation/jsonproperty.h"
#include "automation/keystroke.h"
#include "automation/sceneitems.h"
#include "core/navigator.h"
#include "root/approot.h"
#include "tray/traymenu.h"

#include <QAction>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>

namespace velmora::automation {

namespace {

// Takes the members by value and adds "ok" last, so a member of that name could not override it.
QJsonObject success(QJsonObject members = {})
{
    members.insert(QLatin1String("ok"), true);
    return members;
}

} // namespace

AutomationCommands::AutomationCommands(QQuickWindow *window, AppRoot *root)
    : m_window(window)
    , m_root(root)
{}

QJsonObject AutomationCommands::failure(const QString &error)
{
    return {{QLatin1String("ok"), false}, {QLatin1String("error"), error}};
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of Command.
// The table is built on the first call and shared by all instances, so each entry is handed the
// instance to work on.
const QHash<QString, AutomationCommands::Command> &AutomationCommands::commands()
{
    // Each request name and what carries it out; requests without members ignore the rest of theirs.
    static const QHash<QString, Command> table{
        {QStringLiteral("page"), [](AutomationCommands &on, const QJsonObject &) { return on.page(); }},
        {QStringLiteral("texts"), [](AutomationCommands &on, const QJsonObject &) { return on.texts(); }},
        {QStringLiteral("click"), [](AutomationCommands &on, const QJsonObject &r) { return on.click(r); }},
        {QStringLiteral("type"), [](AutomationCommands &on, const QJsonObject &r) { return on.type(r); }},
        {QStringLiteral("property"),
         [](AutomationCommands &on, const QJsonObject &r) { return on.property(r); }},
        {QStringLiteral("back"), [](AutomationCommands &on, const QJsonObject &) { return on.back(); }},
        {QStringLiteral("screenshot"),
         [](AutomationCommands &on, const QJsonObject &r) { return on.screenshot(r); }},
        {QStringLiteral("quit"), [](AutomationCommands &on, const QJsonObject &) { return on.quit(); }},
        {QStringLiteral("key"), [](AutomationCommands &on, const QJsonObject &r) { return on.key(r); }},
        {QStringLiteral("focus"), [](AutomationCommands &on, const QJsonObject &) { return on.focus(); }},
        {QStringLiteral("resize"), [](AutomationCommands &on, const QJsonObject &r) { return on.resize(r); }},
        {QStringLiteral("tray"), [](AutomationCommands &on, const QJsonObject &r) { return on.tray(r); }},
    };
    return table;
}

QJsonObject AutomationCommands::run(const QJsonObject &request)
{
    const QJsonValue cmd = request.value(QLatin1String("cmd"));
    if (!cmd.isString())
        return failure(QStringLiteral("\"cmd\" is missing or not a string"));
    // Both pointers become null when their object is destroyed. Handlers dereference them without
    // a test of their own, so this check has to come before the dispatch.
    if (!m_window || !m_root)
        return failure(QStringLiteral("the window is gone"));
    const auto command = commands().constFind(cmd.toString());
    if (command != commands().constEnd())
        return (*command)(*this, request);
    return failure(QStringLiteral("unknown cmd \"%1\"").arg(cmd.toString()));
}

QJsonObject AutomationCommands::page() const
{
    Navigator *navigator = m_root->navigator();
    QJsonArray popups;
    const QList<QObject *> open = openPopups(m_window);
    for (const QObject *popup : open)
        popups.append(popup->objectName());
    // With no page stack, "busy" is false; the same holds for a stack without such a property,
    // since an invalid QVariant converts to false.
    const QQuickItem *stack = pageStack(m_window);
    return success({{QLatin1String("page"), Navigator::screenName(navigator->current())},
                    {QLatin1String("depth"), navigator->depth()},
                    {QLatin1String("popups"), popups},
                    {QLatin1String("busy"), stack && stack->property("busy").toBool()}});
}

QJsonObject AutomationCommands::texts() const
{
    QJsonArray items;
    const QList<QQuickItem *> visible = visibleItems(m_window);
    for (const QQuickItem *item : visible) {
        const QString text = itemText(item);
        // An item is listed if it has a text or an object name; one with neither would give the
        // client nothing to recognise it by.
        if (text.isEmpty() && item->objectName().isEmpty())
            continue;
        items.append(QJsonObject{{QLatin1String("objectName"), item->objectName()},
                                 {QLatin1String("text"), text},
                                 {QLatin1String("enabled"), item->isEnabled()},
                                 {QLatin1String("type"), itemTypeName(item)}});
    }
    return success({{QLatin1String("items"), items}});
}

QJsonObject AutomationCommands::click(const QJsonObject &request)
{
    // The query is a variant of the parsed ItemQuery and an error text, and findItem() below
    // answers in the same way with an item or an error text. Each std::get is reached only after
    // the error case has returned.
    const auto query = ItemQuery::fromRequest(request, true);
    if (const auto *error = std::get_if<QString>(&query))
        return failure(*error);
    const auto found = findItem(m_window, std::get<ItemQuery>(query));
    if (const auto *error = std::get_if<QString>(&found))
        return failure(*error);
    // An empty text from clickItem() means success; anything else is the reason the click failed
    // and goes to the client as it is.
    if (const QString error = clickItem(std::get<QQuickItem *>(found)); !error.isEmpty())
        return failure(error);
    return success();
}

QJsonObject AutomationCommands::type(const QJsonObject &request)
{
    const QJsonValue text = request.value(QLatin1String("text"));
    // Only the type is checked, so an empty string is accepted and passed on to typeInto().
    if (!text.isString())
        return failure(QStringLiteral("\"text\" is missing or not a string"));
    const auto query = ItemQuery::fromRequest(request, false);
    if (const auto *error = std::get_if<QString>(&query))
        return failure(*error);
    const auto found = findItem(m_window, std::get<ItemQuery>(query));
    if (const auto *error = std::get_if<QString>(&found))
        return failure(*error);
    if (const QString error = typeInto(std::get<QQuickItem *>(found), text.toString()); !error.isEmpty())
        return failure(error);
    return success();
}

QJsonObject AutomationCommands::property(const QJsonObject &request) const
{
    // toString() gives an empty text for a value that isn't a string, so a missing, a non-string
    // and an empty "name" all end in the same error.
    const QString name = request.value(QLatin1String("name")).toString();
    if (name.isEmpty())
        return failure(QStringLiteral("\"name\" is missing or empty"));
    const auto query = ItemQuery::fromRequest(request, false);
    if (const auto *error = std::get_if<QString>(&query))
        return failure(*error);
    const auto found = findItem(m_window, std::get<ItemQuery>(query));
    if (const auto *error = std::get_if<QString>(&found))
        return failure(*error);
    // property() returns an invalid QVariant for a name the item doesn't know, which tells an
    // unknown property from one whose value is merely empty or zero.
    const QVariant value = std::get<QQuickItem *>(found)->property(name.toUtf8().constData());
    if (!value.isValid())
        return failure(QStringLiteral("the item has no property \"%1\"").arg(name));
    return success({{QLatin1String("value"), jsonFromProperty(value)}});
}

QJsonObject AutomationCommands::back()
{
    // The reply confirms only that the request was handed to the navigator, not that the page
    // changed; a client learns that from "page".
    m_root->navigator()->requestBack();
    return success();
}

QJsonObject AutomationCommands::screenshot(const QJsonObject &request) const
{
    const QString path = request.value(QLatin1String("path")).toString();
    if (path.isEmpty())
        return failure(QStringLiteral("\"path\" is missing or empty"));
    // The picture is taken before the file is opened, so a failed capture never touches the disk.
    const QImage picture = m_window->grabWindow();
    if (picture.isNull())
        return failure(QStringLiteral("the window could not be captured"));
    // Written aside and moved into place, so a failed write leaves no file behind.
    QSaveFile file(QFileInfo(path).absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    // The format is given explicitly, so the result is PNG whatever extension the path has.
    QImageWriter writer(&file, "png");
    if (!writer.write(picture)) {
        // Discards the partly written data, so that the target path keeps what it held before.
        file.cancelWriting();
        return failure(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
    }
    // Only here does the file appear under its final name. Write errors that were held back until
    // now show up here too, so the result has to be checked.
    if (!file.commit())
        return failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return success();
}

QJsonObject AutomationCommands::quit()
{
    // Closed once the reply is on its way, as a person closes it: the window gets its close event.
    QMetaObject::invokeMethod(m_window, &QWindow::close, Qt::QueuedConnection);
    return success();
}

QJsonObject AutomationCommands::key(const QJsonObject &request)
{
    const auto stroke = Keystroke::fromRequest(request);
    if (const auto *error = std::get_if<QString>(&stroke))
        return failure(*error);
    // Checked after the keystroke has been parsed, so a malformed request is reported as such even
    // while the window is hidden.
    if (!m_window->isVisible())
        return failure(QStringLiteral("the window is not shown"));
    deliver(m_window, std::get<Keystroke>(stroke));
    return success();
}

QJsonObject AutomationCommands::focus() const
{
    // When no other item has the focus, Qt reports the window's content item, which is why that
    // item counts as no focus below.
    QQuickItem *item = m_window->activeFocusItem();
    QString objectName;
    if (item && item != m_window->contentItem()) {
        // A popup that holds the focus itself is known by the popup's name.
        objectName = item->objectName();
        // parent() is the QObject parent, here the popup that owns the item, and not the visual
        // parent that parentItem() would give.
        if (objectName.isEmpty() && item->inherits("QQuickPopupItem") && item->parent())
            objectName = item->parent()->objectName();
    } else {
        // Makes the content item look like no item, so that all members of the reply are empty
        // texts.
        item = nullptr;
    }
    return success({{QLatin1String("objectName"), objectName},
                    {QLatin1String("type"), item ? itemTypeName(item) : QString()},
                    {QLatin1String("text"), item ? itemText(item) : QString()},
                    {QLatin1String("accessibleName"), accessibleName(item)},
                    {QLatin1String("accessibleRole"), item ? accessibleRole(item) : QString()}});
}

QJsonObject AutomationCommands::resize(const QJsonObject &request)
{
    const QJsonValue width = request.value(QLatin1String("width"));
    const QJsonValue height = request.value(QLatin1String("height"));
    // Tested before rounding: 0.6 is refused although it would round to 1, while 1.4 passes and
    // becomes 1.
    if (!width.isDouble() || !height.isDouble() || width.toDouble() < 1 || height.toDouble() < 1)
        return failure(QStringLiteral("\"width\" and \"height\" must be positive numbers"));
    // As a person dragging the border: the window's own limits hold.
    const QSize wanted(qRound(width.toDouble()), qRound(height.toDouble()));
    // The minimum is applied first and the maximum second. With limits of 400x300 and 1600x900, a
    // wish for 300x2000 becomes 400x2000 and then 400x900. The reply carries this applied size, so
    // the client can see that its wish was cut.
    const QSize applied = wanted.expandedTo(m_window->minimumSize()).boundedTo(m_window->maximumSize());
    m_window->resize(applied);
    return success({{QLatin1String("width"), applied.width()}, {QLatin1String("height"), applied.height()}});
}

// Without "action" this only describes the tray menu; with one it triggers the entry of that text
// and then describes the menu as it is afterwards. The menu pointer may be null, which every use
// below allows for.
QJsonObject AutomationCommands::tray(const QJsonObject &request)
{
    const TrayMenu *menu = m_window->findChild<TrayMenu *>();
    const QJsonValue action = request.value(QLatin1String("action"));
    if (!action.isUndefined() && !action.isString())
        return failure(QStringLiteral("\"action\" is not a string"));
    if (!action.isUndefined()) {
        QAction *entry = nullptr;
        const QList<QAction *> entries = menu ? menu->actions() : QList<QAction *>();
        for (QAction *candidate : entries) {
            // The loop doesn't stop at a match, so of several entries with the same text the last
            // one is taken.
            if (!candidate->isSeparator() && candidate->text() == action.toString())
                entry = candidate;
        }
        if (!entry)
            return failure(QStringLiteral("the tray menu has no entry \"%1\"").arg(action.toString()));
        if (!entry->isEnabled())
            return failure(QStringLiteral("the tray entry \"%1\" is disabled").arg(action.toString()));
        entry->trigger();
        // Triggering runs the slots connected to the entry, and these may destroy the window. The
        // weak pointer shows that, and it must be tested before the call below uses the window
        // again.
        if (!m_window)
            return failure(QStringLiteral("the window is gone"));
        // The empty request has no "action", so this call goes straight to the description and
        // cannot trigger anything again.
        return tray({});
    }
    QJsonArray entries;
    if (menu) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *entry : actions) {
            if (entry->isSeparator())
                continue;
            entries.append(QJsonObject{{QLatin1String("text"), entry->text()},
                                       {QLatin1String("enabled"), entry->isEnabled()},
                                       {QLatin1String("checked"), entry->isChecked()}});
        }
    }
    // Without a menu the reply is still a success, with "available" false, an empty tooltip and an
    // empty list.
    return success({{QLatin1String("available"), menu && menu->isAvailable()},
                    {QLatin1String("tooltip"), menu ? menu->toolTip() : QString()},
                    {QLatin1String("menu"), entries}});
}

} // namespace velmora::automation

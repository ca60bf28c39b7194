/*
 * Tracks the stack of open screens and announces changes to it; it loads no pages itself. Each
 * operation changes m_stack first, then emits requested() with what to do and stackChanged() after
 * it, so a directly connected slot already sees the new stack. sourceFor() supplies the page
 * address for a screen.
 */
#include "core/navigator.h"

#include <QMetaEnum>

namespace velmora {

namespace {

// Page files inside the QML module. No default: a screen without a page does not build (-Wswitch).
QString pagePath(Navigator::Screen screen)
{
    switch (screen) {
    case Navigator::Screen::StartupScreen:
        return QStringLiteral("root/StartupScreen.qml");
    case Navigator::Screen::AccelerateHomeScreen:
        return QStringLiteral("screens/main/AccelerateHomeScreen.qml");
    case Navigator::Screen::HomeScreen:
        return QStringLiteral("screens/main/HomeScreen.qml");
    case Navigator::Screen::NodeSelectionScreen:
        return QStringLiteral("screens/main/NodeSelectionScreen.qml");
    case Navigator::Screen::LoginScreen:
        return QStringLiteral("screens/account/LoginScreen.qml");
    case Navigator::Screen::RegisterScreen:
        return QStringLiteral("screens/account/RegisterScreen.qml");
    case Navigator::Screen::ResetPasswordScreen:
        return QStringLiteral("screens/account/ResetPasswordScreen.qml");
    case Navigator::Screen::ActivityCenterScreen:
        return QStringLiteral("screens/commerce/ActivityCenterScreen.qml");
    case Navigator::Screen::PlansScreen:
        return QStringLiteral("screens/commerce/PlansScreen.qml");
    case Navigator::Screen::PlanRechargeScreen:
        return QStringLiteral("screens/commerce/PlanRechargeScreen.qml");
    case Navigator::Screen::WebPageScreen:
        return QStringLiteral("screens/web/WebPageScreen.qml");
    case Navigator::Screen::SettingsScreen:
        return QStringLiteral("screens/settings/SettingsScreen.qml");
    case Navigator::Screen::SettingsPanelScreen:
        return QStringLiteral("screens/settings/SettingsPanelScreen.qml");
    }
    // Reached only by a value outside the cases above, such as an integer cast to Screen.
    // Q_UNREACHABLE makes that undefined behavior, so callers must pass a real enumerator.
    Q_UNREACHABLE();
    return {};
}

} // namespace

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{}

void Navigator::push(Screen screen, const QVariantMap &arguments)
{
    m_stack.append(screen);
    emit requested(Operation::Push, screen, arguments);
    emit stackChanged();
}

void Navigator::replace(Screen screen, const QVariantMap &arguments)
{
    // removeLast() must not be called on an empty list. With nothing open, the new screen simply
    // becomes the first entry, though the operation is still announced as Replace.
    if (!m_stack.isEmpty())
        m_stack.removeLast();
    m_stack.append(screen);
    emit requested(Operation::Replace, screen, arguments);
    emit stackChanged();
}

void Navigator::resetTo(Screen screen, const QVariantMap &arguments)
{
    // The whole history is dropped, so a pop() right after this does nothing.
    m_stack = {screen};
    emit requested(Operation::Reset, screen, arguments);
    emit stackChanged();
}

void Navigator::pop()
{
    // The last screen is never removed; in that case no signal is emitted either.
    if (m_stack.size() <= 1)
        return;
    m_stack.removeLast();
    // The screen sent is the one uncovered, not the one removed: with A below B, popping announces
    // A. Its arguments are empty because the stack stores screens without the arguments they were
    // opened with.
    emit requested(Operation::Pop, m_stack.last(), {});
    emit stackChanged();
}

QString Navigator::sourceFor(Screen screen) const
{
    return QLatin1String("qrc:/qt/qml/Velmora/") + pagePath(screen);
}

QString Navigator::screenName(Screen screen)
{
    // The name is the enumerator's own identifier, so renaming an enumerator changes this text. A
    // value without a key gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<Screen>().valueToKey(int(screen)));
}

} // namespace velmora

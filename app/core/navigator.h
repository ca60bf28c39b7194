#pragma once
// Navigation decided in C++: controllers ask for push, replace, reset or pop; the QML shell performs
// the request on its StackView. The navigator keeps the stack of screens it asked for, so tests and
// controllers can see where the user is without QML.

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(Screen current READ current NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
public:
    enum class Screen
    {
        StartupScreen,
        LoginScreen,
        RegisterScreen,
        ResetPasswordScreen,
        AccelerateHomeScreen,
        HomeScreen,
        NodeSelectionScreen,
        PlansScreen,
        PlanRechargeScreen,
        ActivityCenterScreen,
        SettingsScreen,
        SettingsPanelScreen,
        WebPageScreen,
    };
    Q_ENUM(Screen)
    enum class Operation
    {
        Push,
        Replace,
        Reset,
        Pop
    };
    Q_ENUM(Operation)

    explicit Navigator(QObject *parent = nullptr);

    Q_INVOKABLE void push(velmora::Navigator::Screen screen, const QVariantMap &arguments = {});
    // Replaces the current page: the user cannot go back to it.
    Q_INVOKABLE void replace(velmora::Navigator::Screen screen, const QVariantMap &arguments = {});
    // Makes the screen the only page in the history.
    Q_INVOKABLE void resetTo(velmora::Navigator::Screen screen, const QVariantMap &arguments = {});
    Q_INVOKABLE void pop();
    // The system back request (Escape, the mouse's back button, automation): the shell offers it to the
    // current page first and pops only when the page does not take it.
    Q_INVOKABLE void requestBack() { emit backRequested(); }

    Screen current() const { return m_stack.isEmpty() ? Screen::StartupScreen : m_stack.last(); }
    int depth() const { return int(m_stack.size()); }
    QList<Screen> stack() const { return m_stack; }

    // The QML page of a screen.
    Q_INVOKABLE QString sourceFor(velmora::Navigator::Screen screen) const;
    Q_INVOKABLE static QString screenName(velmora::Navigator::Screen screen);

signals:
    // Performed by the shell; arguments become the new page's initial properties.
    void requested(velmora::Navigator::Operation operation, velmora::Navigator::Screen screen,
                   const QVariantMap &arguments);
    void stackChanged();
    void backRequested();

private:
    QList<Screen> m_stack{Screen::StartupScreen};
};

} // namespace velmora

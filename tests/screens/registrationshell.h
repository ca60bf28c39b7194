#pragma once
// The real shell offscreen for the registration, reset and binding page tests: the window on a
// RegistrationRig's root, landed on the sign-in page, with the helpers a person's actions need.

#include "hostwindow.h"
#include "registrationrig.h"

#include <QQuickItem>
#include <memory>

namespace velmora::test {

class RegistrationShell final
{
public:
    explicit RegistrationShell(RegistrationRig &rig);

    // Shows the window and waits until the start-up page has handed over to the sign-in page.
    bool start();
    // Waits until the page stack has finished bringing a page in.
    bool settle() const;

    QQuickView *view() const { return m_window->view(); }
    // Everything drawn, open popups included (they live on the window's overlay).
    QQuickItem *scene() const { return m_window->view()->contentItem(); }
    // The page the user is looking at.
    QQuickItem *page() const;
    // An item of the current page or of an open popup by objectName; a visible item by its text.
    QQuickItem *item(const QString &name) const;
    QQuickItem *text(const QString &text) const;
    // The texts of `expected` that no visible item shows.
    QStringList missing(const QStringList &expected) const;
    QString barText() const;

    void click(QQuickItem *item) const;
    // Focuses a text field and types `text` into it, replacing what it held, as a person would.
    void type(QQuickItem *field, const QString &text) const;
    // Saves a picture of the window when VELMORA_SCREENSHOT_DIR is set.
    void picture(const QString &name) const;

private:
    RegistrationRig &m_rig;
    std::unique_ptr<HostWindow> m_window;
};

} // namespace velmora::test

#pragma once
// The real shell offscreen for the plan page tests: the window on a PlansRig's root, landed on the
// sign-in page, with the helpers a person's actions need.

#include "hostwindow.h"
#include "plansrig.h"

#include <QQuickItem>
#include <memory>

namespace velmora::test {

class PlansShell final
{
public:
    explicit PlansShell(PlansRig &rig);

    // Shows the window and waits until the start-up page has handed over to the sign-in page.
    bool start();
    // Pushes the page of `screen` and waits until it is in place.
    bool open(Navigator::Screen screen);
    // Waits until the page stack has finished bringing a page in or out.
    bool settle() const;

    QQuickView *view() const { return m_window->view(); }
    QQuickItem *scene() const { return m_window->view()->contentItem(); }
    QQuickItem *page() const;
    // A visible item of an open popup or of the page by objectName; a visible item by its text.
    QQuickItem *item(const QString &name) const;
    QQuickItem *text(const QString &text) const;
    QStringList missing(const QStringList &expected) const;
    QString barText() const;

    void click(QQuickItem *item) const;
    void clickAt(QPointF scenePoint) const;
    // Saves a picture of the window when VELMORA_SCREENSHOT_DIR is set.
    void picture(const QString &name) const;

private:
    PlansRig &m_rig;
    std::unique_ptr<HostWindow> m_window;
};

} // namespace velmora::test

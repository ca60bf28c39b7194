#pragma once
// The real shell offscreen for the page tests: the window on a test's root, waited for until it has
// landed on its first page, with the helpers a person's actions need.

#include "hostwindow.h"
#include "root/approot.h"

#include <QImage>
#include <QQuickItem>
#include <memory>

namespace velmora::test {

class ScreenShell final
{
public:
    // `landing` is the page the start-up page hands over to.
    explicit ScreenShell(AppRoot &root, Navigator::Screen landing = Navigator::Screen::LoginScreen);

    // Shows the window and waits until the start-up page has handed over to the landing page.
    bool start();
    // Starts, then makes `only` the one page of the stack when the landing page is another.
    bool startOn(Navigator::Screen only);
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

    // A tap at the middle of `item` where it is now (the offscreen window takes taps outside its area).
    void click(QQuickItem *item) const;
    void clickAt(QPointF scenePoint) const;
    // Focuses a text field and types `text` into it, replacing what it held, as a person would.
    void type(QQuickItem *field, const QString &text) const;
    // A keystroke on the keyboard, to whatever has the focus (shortcuts first, as the system delivers it).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // The item with the keyboard focus; null when nothing has it.
    QQuickItem *focused() const;
    // The window as drawn now, saved as `name`.png when VELMORA_SCREENSHOT_DIR is set; picture() first
    // lets short animations finish when it saves, snapshot() never waits (for a picture mid-gesture
    // or from a signal handler).
    QImage picture(const QString &name) const;
    QImage snapshot(const QString &name) const;

private:
    AppRoot &m_root;
    Navigator::Screen m_landing;
    std::unique_ptr<HostWindow> m_window;
};

} // namespace velmora::test

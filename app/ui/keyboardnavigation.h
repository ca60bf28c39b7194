#pragma once
// What the keyboard does on every page, set up once by the shell on its window: Enter and Return press
// the focused button as Space does (Qt's buttons take Space only), and an item that takes the focus
// is scrolled into view inside the Flickables and lists that hold it.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class KeyboardNavigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit KeyboardNavigation(QObject *parent = nullptr);
    ~KeyboardNavigation() override;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    // Scrolls every Flickable around the item (the innermost first) just enough to show it whole,
    // with a small margin; nothing moves when it is shown already.
    static void scrollIntoView(QQuickItem *item);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onActiveFocusItemChanged();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusConnection;
};

} // namespace velmora

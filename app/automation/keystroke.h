#pragma once
// A person's keystroke for the "key" request: a key named as Qt spells it without the prefix
// ("Escape", "Tab", "Backtab", "Return", "Space", "Up", or one character) with optional modifiers
// ("Shift", "Control", "Alt"), delivered to the window through the same path as the keyboard's, so
// shortcuts see it first and the item with focus gets it after.

#include <QJsonObject>
#include <QString>
#include <variant>

class QWindow;

namespace velmora::automation {

struct Keystroke
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text; // what the key types, empty for keys that type nothing

    // Reads "key" and "modifiers" from a request; the error text when they are missing or unknown.
    static std::variant<Keystroke, QString> fromRequest(const QJsonObject &request);
};

// Presses and releases the key on the window.
void deliver(QWindow *window, const Keystroke &keystroke);

} // namespace velmora::automation

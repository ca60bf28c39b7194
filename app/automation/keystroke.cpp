#include "automation/keystroke.h"

#include <QJsonArray>
#include <QKeySequence>
#include <QWindow>

// The window system's entry for key events, as Qt's own test library uses it: it offers a key press
// to the shortcuts first, then delivers it to the window like the platform's keyboard input.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key,
                                    Qt::KeyboardModifiers modifiers, const QString &text, bool autorepeat,
                                    ushort count);

namespace velmora::automation {

namespace {

std::variant<Qt::KeyboardModifiers, QString> modifiersFrom(const QJsonValue &value)
{
    Qt::KeyboardModifiers modifiers;
    if (value.isUndefined())
        return modifiers;
    if (!value.isArray())
        return QStringLiteral("\"modifiers\" is not a list");
    const QJsonArray names = value.toArray();
    for (const QJsonValue &name : names) {
        const QString text = name.toString();
        if (text == QLatin1String("Shift"))
            modifiers |= Qt::ShiftModifier;
        else if (text == QLatin1String("Control"))
            modifiers |= Qt::ControlModifier;
        else if (text == QLatin1String("Alt"))
            modifiers |= Qt::AltModifier;
        else
            return QStringLiteral("unknown modifier \"%1\"")
                .arg(name.isString() ? text : QStringLiteral("?"));
    }
    return modifiers;
}

} // namespace

std::variant<Keystroke, QString> Keystroke::fromRequest(const QJsonObject &request)
{
    const QJsonValue name = request.value(QLatin1String("key"));
    if (!name.isString() || name.toString().isEmpty())
        return QStringLiteral("\"key\" is missing or not a string");
    const auto modifiers = modifiersFrom(request.value(QLatin1String("modifiers")));
    if (const auto *error = std::get_if<QString>(&modifiers))
        return *error;

    Keystroke stroke;
    stroke.modifiers = std::get<Qt::KeyboardModifiers>(modifiers);
    const QString keyName = name.toString();
    // One character is that character's key; everything else is a key name as Qt spells it.
    if (keyName.size() == 1 && keyName != QLatin1String(" ")) {
        stroke.key = QKeySequence(keyName.toUpper())[0].key();
        stroke.text = stroke.modifiers & Qt::ShiftModifier ? keyName.toUpper() : keyName;
    } else {
        const QKeySequence sequence = QKeySequence::fromString(keyName, QKeySequence::PortableText);
        if (sequence.count() != 1 || sequence[0].keyboardModifiers() != Qt::NoModifier)
            return QStringLiteral("unknown key \"%1\"").arg(keyName);
        stroke.key = sequence[0].key();
        if (stroke.key == Qt::Key_Space)
            stroke.text = QStringLiteral(" ");
    }
    if (stroke.key == 0 || stroke.key == Qt::Key_unknown)
        return QStringLiteral("unknown key \"%1\"").arg(keyName);
    // The keyboard reports Shift+Tab as Backtab, with Shift held.
    if (stroke.key == Qt::Key_Tab && (stroke.modifiers & Qt::ShiftModifier))
        stroke.key = Qt::Key_Backtab;
    if (stroke.key == Qt::Key_Backtab)
        stroke.modifiers |= Qt::ShiftModifier;
    return stroke;
}

void deliver(QWindow *window, const Keystroke &keystroke)
{
    qt_handleKeyEvent(window, QEvent::KeyPress, keystroke.key, keystroke.modifiers, keystroke.text, false, 1);
    qt_handleKeyEvent(window, QEvent::KeyRelease, keystroke.key, keystroke.modifiers, keystroke.text, false,
                      1);
}

} // namespace velmora::automation

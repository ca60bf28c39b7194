#pragma once
// Input as a person gives it: a mouse click delivered to the window, and typing into a text field.
// Events go through QCoreApplication::sendEvent, so Qt Quick delivers them to buttons, mouse areas,
// tap handlers and text fields exactly as it delivers a person's input.

#include <QString>

class QQuickItem;

namespace velmora::automation {

// A mouse move onto the item's centre, then a left-button press and release there, sent to its window.
// Returns the error text when the centre lies outside the window.
QString clickItem(QQuickItem *item);

// Focuses the text field, selects its whole content and replaces it: the new text is committed as an
// input method event (as an input method commits typed text), an empty text is a Backspace over the
// selection. The field's own editing runs, so textEdited fires and validators apply. Returns the error
// text when the item is not an enabled, editable text field.
QString typeInto(QQuickItem *field, const QString &text);

} // namespace velmora::automation

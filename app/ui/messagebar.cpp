/*
 * Keeps one message's state; the timer, a caller or the action button all end it through
 * dismiss(), and changed() announces each switch.
 */
#include "ui/messagebar.h"

namespace velmora {

MessageBar::MessageBar(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageBar::dismiss);
}

void MessageBar::show(const QString &text, Tone tone, double seconds, const QString &actionText,
                      std::function<void()> action)
{
    m_shown = true;
    m_text = text;
    m_tone = tone;
    m_actionText = actionText;
    m_action = std::move(action);
    // Restarts a timer still running for the previous message; 2.5 seconds becomes 2500 ms.
    m_timer.start(int(seconds * 1000));
    emit changed();
}

void MessageBar::showFailure(UserOperation operation, const Failure &failure, Tone tone, double seconds)
{
    if (const std::optional<QString> text = failureText(operation, failure))
        show(*text, tone, seconds);
}

void MessageBar::triggerAction()
{
    // Taken out first because dismiss() clears m_action; run last, so a message the action shows
    // stays up.
    std::function<void()> action = std::move(m_action);
    dismiss();
    if (action)
        action();
}

void MessageBar::dismiss()
{
    m_timer.stop();
    if (!m_shown)
        return;
    m_shown = false;
    m_action = nullptr;
    emit changed();
}

} // namespace velmora

#pragma once
// The bottom message bar every screen uses: one text at a time in a colour role, shown for a number of
// seconds, optionally with one action button. A newer message replaces the one on screen.

#include "api/failuretexts.h"

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace velmora {

class MessageBar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application root")
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(Tone tone READ tone NOTIFY changed)
    Q_PROPERTY(QString actionText READ actionText NOTIFY changed)
public:
    enum class Tone
    {
        Default, // neutral surface
        Accent,  // the brand's cyan
        Success, // green
        Warning, // orange
        Danger,  // red
    };
    Q_ENUM(Tone)

    explicit MessageBar(QObject *parent = nullptr);

    void show(const QString &text, Tone tone, double seconds, const QString &actionText = {},
              std::function<void()> action = {});
    // The text of `operation` for `failure`; nothing when that operation keeps the failure quiet.
    void showFailure(UserOperation operation, const Failure &failure, Tone tone, double seconds);
    // The action button was tapped: hides the bar, then runs the action.
    Q_INVOKABLE void triggerAction();
    Q_INVOKABLE void dismiss();

    bool isShown() const { return m_shown; }
    QString text() const { return m_text; }
    Tone tone() const { return m_tone; }
    QString actionText() const { return m_actionText; }
    int durationMs() const { return m_timer.interval(); }

signals:
    void changed();

private:
    bool m_shown = false;
    QString m_text;
    Tone m_tone = Tone::Default;
    QString m_actionText;
    std::function<void()> m_action;
    QTimer m_timer;
};

} // namespace velmora

#pragma once
// What the three verification-code forms (registration, password reset, binding) share: the root they
// work in, the code request flag, the 60-second countdown and the send button's state and face.

#include "api/failuretexts.h"
#include "screens/account/codecountdown.h"
#include "screens/screencontroller.h"
#include "ui/messagebar.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace velmora {

class AppRoot;
class AuthProvider;
class SecondTicker;

class CodeFormController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool sendingCode READ isSendingCode NOTIFY changed)
    Q_PROPERTY(bool sendEnabled READ isSendEnabled NOTIFY changed)
    Q_PROPERTY(QString sendFace READ sendFace NOTIFY changed)
public:
    // Seconds of every message bar of these forms.
    static constexpr double kBarSeconds = 4;

    explicit CodeFormController(QObject *parent = nullptr);

    // Tests pass the countdown's seconds by hand.
    void setSecondTicker(std::unique_ptr<SecondTicker> ticker) { m_countdown.setTicker(std::move(ticker)); }

    int countdown() const { return m_countdown.remaining(); }
    bool isCountdownTimerActive() const { return m_countdown.isTimerActive(); }
    bool isSendingCode() const { return m_sendingCode; }
    // Another code may be asked for: the countdown is below 1 and no code request is under way.
    bool isSendEnabled() const { return m_countdown.isReady() && !m_sendingCode; }
    // The countdown's seconds ("60s") or the form's ready face.
    QString sendFace() const { return CodeCountdown::face(m_countdown.remaining(), readyFace()); }

signals:
    void changed();

protected:
    virtual QString readyFace() const = 0;

    AuthProvider *auth() const;
    void setSendingCode(bool sending);
    void showBar(const QString &text, MessageBar::Tone tone) const;
    // The red bar with the operation's text for `failure`.
    void showFailure(UserOperation operation, const Failure &failure) const;

    CodeCountdown m_countdown;
    bool m_sendingCode = false;
};

} // namespace velmora

#pragma once
// The 60-second wait before another verification code may be requested, and the face of the send
// button that shows it. Two ways of counting: a periodic timer (registration, binding) and a chain of
// one-second waits (password reset). Either stops when the countdown is stopped or destroyed.

#include "screens/account/secondticker.h"

#include <QCoroTask>
#include <QObject>
#include <memory>

namespace velmora {

class CodeCountdown final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCodeInterval = 60;

    explicit CodeCountdown(QObject *parent = nullptr);
    ~CodeCountdown() override;

    // Tests pass their own seconds; the countdown owns the ticker.
    void setTicker(std::unique_ptr<SecondTicker> ticker);

    int remaining() const { return m_remaining; }
    // Another code may be requested once the countdown is below 1.
    bool isReady() const { return m_remaining < 1; }
    bool isTimerActive() const { return m_ticker->isActive(); }

    // Cancels a running timer, sets `seconds` and starts a periodic one-second timer whose beat takes
    // one second off and cancels the timer once the countdown is below 1.
    void startTimer(int seconds = kCodeInterval);
    // Sets `seconds`; while above 0, waits one second and takes one off.
    void startChain(int seconds = kCodeInterval);
    // Cancels the timer and ends a chain; the remaining seconds stay as they are.
    void stop();
    // Stops and goes back to 0 (ready).
    void reset();

    // "60s" while counting, `readyText` once ready.
    static QString face(int remaining, const QString &readyText);

signals:
    void changed();

private:
    void onBeat();
    QCoro::Task<> runChain(quint64 generation);
    void setRemaining(int seconds);

    std::unique_ptr<SecondTicker> m_ticker;
    int m_remaining = 0;
    quint64 m_chainGeneration = 0; // a chain keeps running only while its generation is current
};

} // namespace velmora

/*
 * Counts seconds down to 0 and signals each change, driven by a SecondTicker. startTimer() lets
 * beats arrive at onBeat(), startChain() runs a coroutine that waits one second per step, and both
 * count through setRemaining(). The constructor installs a ticker, so m_ticker is set before any
 * other method needs it.
 */
#include "screens/account/codecountdown.h"

#include <QPointer>

namespace velmora {

CodeCountdown::CodeCountdown(QObject *parent)
    : QObject(parent)
{
    setTicker(std::make_unique<SecondTicker>());
}

CodeCountdown::~CodeCountdown()
{
    stop();
}

void CodeCountdown::setTicker(std::unique_ptr<SecondTicker> ticker)
{
    if (m_ticker)
        m_ticker->stop();
    m_ticker = std::move(ticker);
    connect(m_ticker.get(), &SecondTicker::beat, this, &CodeCountdown::onBeat);
}

void CodeCountdown::startTimer(int seconds)
{
    m_ticker->stop();
    setRemaining(seconds);
    m_ticker->start();
}

void CodeCountdown::startChain(int seconds)
{
    setRemaining(seconds);
    runChain(++m_chainGeneration); // runs on its own until 0, a stop or the end of this object
}

void CodeCountdown::stop()
{
    m_ticker->stop();
    // A chain is not interrupted in the middle of its wait; it finds the new generation when it
    // wakes and leaves without counting.
    ++m_chainGeneration;
}

void CodeCountdown::reset()
{
    stop();
    setRemaining(0);
}

QString CodeCountdown::face(int remaining, const QString &readyText)
{
    return remaining < 1 ? readyText : QString::number(remaining) + QLatin1Char('s');
}

void CodeCountdown::onBeat()
{
    setRemaining(m_remaining - 1);
    if (m_remaining < 1)
        m_ticker->stop();
}

QCoro::Task<> CodeCountdown::runChain(quint64 generation)
{
    // The object may be destroyed during a wait, so self is tested before any member is read.
    QPointer<CodeCountdown> self(this);
    while (m_remaining > 0) {
        auto wait = m_ticker->oneSecond();
        co_await std::move(wait);
        if (!self || generation != m_chainGeneration)
            co_return;
        setRemaining(m_remaining - 1);
    }
}

void CodeCountdown::setRemaining(int seconds)
{
    if (seconds == m_remaining)
        return;
    m_remaining = seconds;
    emit changed();
}

} // namespace velmora

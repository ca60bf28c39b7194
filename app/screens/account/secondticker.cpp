/*
 * Offers countdowns two independent clocks: a timer whose timeouts are passed on as beat(), and a
 * one-second sleep that does not need the timer.
 */
#include "screens/account/secondticker.h"

#include <QCoroTimer>
#include <chrono>

namespace velmora {

using namespace std::chrono_literals;

SecondTicker::SecondTicker(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(1s);
    connect(&m_timer, &QTimer::timeout, this, &SecondTicker::beat);
}

void SecondTicker::start()
{
    // On a running timer this restarts the current second.
    m_timer.start();
}

void SecondTicker::stop()
{
    m_timer.stop();
}

bool SecondTicker::isActive() const
{
    return m_timer.isActive();
}

QCoro::Task<> SecondTicker::oneSecond()
{
    return QCoro::sleepFor(1s);
}

} // namespace velmora

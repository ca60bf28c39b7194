#pragma once
// The passing of seconds for the verification-code countdowns: a repeating one-second beat and a
// single one-second wait. Tests derive from it and pass the seconds by hand, so nothing sleeps.

#include <QCoroTask>
#include <QObject>
#include <QTimer>

namespace velmora {

class SecondTicker : public QObject
{
    Q_OBJECT
public:
    explicit SecondTicker(QObject *parent = nullptr);

    // Beats every second from now on, until stopped.
    virtual void start();
    virtual void stop();
    virtual bool isActive() const;
    // Resumes one second later.
    virtual QCoro::Task<> oneSecond();

signals:
    void beat();

private:
    QTimer m_timer;
};

} // namespace velmora

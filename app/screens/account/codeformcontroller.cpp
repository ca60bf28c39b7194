#include "screens/account/codeformcontroller.h"

#include "root/approot.h"

#include <QQmlEngine>

namespace velmora {

CodeFormController::CodeFormController(QObject *parent)
    : QObject(parent)
{
    connect(&m_countdown, &CodeCountdown::changed, this, &CodeFormController::changed);
}

void CodeFormController::classBegin()
{
    if (!m_root)
        m_root = AppRoot::forEngine(qmlEngine(this));
}

AuthProvider *CodeFormController::auth() const
{
    return m_root->authProvider();
}

void CodeFormController::setSendingCode(bool sending)
{
    if (m_sendingCode == sending)
        return;
    m_sendingCode = sending;
    emit changed();
}

void CodeFormController::showBar(const QString &text, MessageBar::Tone tone) const
{
    m_root->messageBar()->show(text, tone, BarSeconds);
}

} // namespace velmora

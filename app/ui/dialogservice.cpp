#include "ui/dialogservice.h"

#include <qcorosignal.h>

namespace velmora {

QCoro::Task<int> DialogService::ask(DialogSpec spec)
{
    if (m_open)
        close(-1);
    m_spec = std::move(spec);
    m_open = true;
    emit changed();
    const int choice = co_await qCoro(this, &DialogService::answered);
    co_return choice;
}

void DialogService::showProgress(const QString &name, const QString &text)
{
    if (m_open)
        close(-1);
    m_spec = DialogSpec{name, {}, text, {}, false, false, true};
    m_open = true;
    emit changed();
}

void DialogService::closeProgress()
{
    if (m_open && m_spec.busy)
        close(-1);
}

void DialogService::choose(int index)
{
    if (m_open && !m_spec.busy && index >= 0 && index < m_spec.buttons.size())
        close(index);
}

void DialogService::dismiss()
{
    if (m_open && dismissable())
        close(-1);
}

void DialogService::close(int choice)
{
    m_open = false;
    emit changed();
    emit answered(choice);
}

} // namespace velmora

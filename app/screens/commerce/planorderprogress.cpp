#include "screens/commerce/planorderprogress.h"

#include "ui/dialogservice.h"

namespace velmora {

PlanOrderProgress::PlanOrderProgress(DialogService *dialogs)
    : m_dialogs(dialogs)
{
    m_dialogs->showProgress(kDialogName, QStringLiteral("创建订单中..."));
}

void PlanOrderProgress::close()
{
    if (!m_open)
        return;
    m_open = false;
    // Only our own progress dialog: a dialog that replaced it meanwhile stays.
    if (m_dialogs && m_dialogs->isOpen() && m_dialogs->busy() && m_dialogs->name() == kDialogName)
        m_dialogs->closeProgress();
}

} // namespace velmora

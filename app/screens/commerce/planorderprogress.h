#pragma once
// The progress dialog of one order ("创建订单中...", a spinner, no way to dismiss it): shown when the
// order starts and closed exactly once, however the order ends.

#include <QPointer>
#include <QString>

namespace velmora {

class DialogService;

class PlanOrderProgress final
{
public:
    // Shows the dialog.
    explicit PlanOrderProgress(DialogService *dialogs);

    bool isOpen() const { return m_open; }
    // Closes the dialog the first time; later calls do nothing.
    void close();

    static inline const QString kDialogName = QStringLiteral("orderProgressDialog");

private:
    QPointer<DialogService> m_dialogs;
    bool m_open = true;
};

} // namespace velmora

#pragma once
// The logic of PlanRechargeScreen, opened from the home form: the account card (who is signed in and
// the binding entry for guests), a buy button on every card, and the order sequence that reports every
// outcome and asks the user to finish paying in the browser. The page draws the properties and
// forwards taps.

#include "screens/commerce/planscreencontroller.h"

namespace velmora {

class PlanRechargeController : public velmora::PlanScreenController
{
    Q_OBJECT
    QML_ELEMENT
    // "账号: " followed by the e-mail address, or the user ID when there is none.
    Q_PROPERTY(QString accountLine READ accountLine NOTIFY accountChanged)
    // "绑定账号享受更多权益" (guest), "会员用户" (member), otherwise "到期时间：未开通会员".
    Q_PROPERTY(QString accountNote READ accountNote NOTIFY accountChanged)
public:
    explicit PlanRechargeController(QObject *parent = nullptr);

    QString accountLine() const;
    QString accountNote() const;

    // A card's button: selects its plan, then opens the chooser (nothing without payment methods).
    Q_INVOKABLE void buyPlan(int row);

    static inline const QString kPayHintDialogName = QStringLiteral("payHintDialog");

protected:
    void loadFailed(const Failure &failure) override;
    void orderedWithoutPlan() override;
    QCoro::Task<> paymentPageOpened() override;
};

} // namespace velmora

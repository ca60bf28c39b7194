#pragma once
// The logic of PlansScreen, opened from the main home form: the first plan selected after every load
// that returns plans, "立即购买" opening the chooser, and the quiet order sequence (most failures show
// nothing; the rest in the default bar colour). The page draws the properties and forwards taps.

#include "screens/commerce/planscreencontroller.h"

namespace velmora {

class PlansController : public velmora::PlanScreenController
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PlansController(QObject *parent = nullptr);

    // "立即购买": opens the chooser for the selected plan; nothing without a plan or payment methods.
    Q_INVOKABLE void buy();

protected:
    void plansReplaced() override;
};

} // namespace velmora

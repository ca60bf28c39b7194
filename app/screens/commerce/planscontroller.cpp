/*
 * Keeps a plan preselected so that buying takes one tap: each load that brings plans moves the
 * selection to the first one.
 */
#include "screens/commerce/planscontroller.h"

#include "root/approot.h"

namespace velmora {

PlansController::PlansController(QObject *parent)
    : PlanScreenController(HomeForm::Accelerate,
                           {UserOperation::PlansOrder, UserOperation::PlansOrder, MessageBar::Tone::Default},
                           parent)
{}

void PlansController::buy()
{
    if (hasSelection())
        openChooser();
}

void PlansController::plansReplaced()
{
    // An empty list leaves the old id, which then matches no plan.
    if (!plans()->plans().isEmpty())
        setSelectedPlanId(plans()->plans().first().id);
}

} // namespace velmora

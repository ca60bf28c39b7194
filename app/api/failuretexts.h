#pragma once
// The one map from a failure to the text the user reads, keyed by what the user was doing and how it
// failed. Screens and the tunnel's state message take their failure texts from here; an operation whose
// texts differ from page to page has one entry per page.

#include "api/failure.h"

#include <QString>
#include <optional>

namespace velmora {

enum class UserOperation
{
    Login,
    SendCode,      // the registration's and the binding dialog's code request
    SendResetCode, // the password reset's code request
    Register,
    ResetPassword,
    BindAccount,
    DeleteAccount,       // the settings page's deletion
    LoadPlans,           // either plan page's two lists
    RechargeOrder,       // an order from the plan recharge page
    RechargePaymentPage, // opening that order's payment page
    PlansOrder,          // an order from the plans page, opening its payment page included
    LoadActivities,
    OpenActivityLink,
    LoadNodes,  // the node list's reload
    Connect,    // starting the tunnel (the core and the system proxy)
    Disconnect, // stopping it
    SwitchMode,
};

// The text for `failure` of `operation`; none when that operation shows nothing for it.
std::optional<QString> failureText(UserOperation operation, const Failure &failure);

} // namespace velmora

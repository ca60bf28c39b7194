# The two plan pages with their controllers, the payment chooser and the payment icons.
list(APPEND APP_SOURCES
    screens/commerce/paymenttypes.h screens/commerce/paymenttypes.cpp
    screens/commerce/paychooser.h screens/commerce/paychooser.cpp
    screens/commerce/planlistmodel.h screens/commerce/planlistmodel.cpp
    screens/commerce/planorderprogress.h screens/commerce/planorderprogress.cpp
    screens/commerce/planscreencontroller.h screens/commerce/planscreencontroller.cpp
    screens/commerce/planscontroller.h screens/commerce/planscontroller.cpp
    screens/commerce/planrechargecontroller.h screens/commerce/planrechargecontroller.cpp
)
set_source_files_properties(screens/commerce/PlanIcons.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND APP_QML_FILES
    screens/commerce/PlansScreen.qml
    screens/commerce/PlanRechargeScreen.qml
    screens/commerce/PlanCard.qml
    screens/commerce/PlanRechargeCard.qml
    screens/commerce/PlanAccountCard.qml
    screens/commerce/PlanEmptyState.qml
    screens/commerce/PlanButton.qml
    screens/commerce/PlanIcons.qml
    screens/commerce/PayChooserDialog.qml
    screens/commerce/PayChip.qml
    screens/commerce/PayTypeItem.qml
    screens/commerce/PayIcon.qml
)
# The pictures of the payment types (drawn by assets/images/make-payment-icons.py).
list(APPEND APP_RESOURCES
    assets/images/alipay.png
    assets/images/wechat.png
    assets/images/unionpay.png
    assets/images/default_pay.png
)

# Registration, password reset and the account-binding dialog: their controllers, the shared field
# checks and code countdown, and their pages.
list(APPEND APP_SOURCES
    screens/account/accountvalidators.h screens/account/accountvalidators.cpp
    screens/account/secondticker.h screens/account/secondticker.cpp
    screens/account/codecountdown.h screens/account/codecountdown.cpp
    screens/account/codeformcontroller.h screens/account/codeformcontroller.cpp
    screens/account/registercontroller.h screens/account/registercontroller.cpp
    screens/account/resetpasswordcontroller.h screens/account/resetpasswordcontroller.cpp
    screens/account/bindaccountcontroller.h screens/account/bindaccountcontroller.cpp
)
set_source_files_properties(screens/account/AccountIcons.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND APP_QML_FILES
    screens/account/RegisterScreen.qml
    screens/account/ResetPasswordScreen.qml
    screens/account/BindAccountDialog.qml
    screens/account/SendCodeButton.qml
    screens/account/RegisterAgreementRow.qml
    screens/account/AccountIcons.qml
)

# The sign-in screen: its form checks, the pages it opens, its controller and its QML.
list(APPEND APP_SOURCES
    screens/account/loginform.h screens/account/loginform.cpp
    screens/account/loginpages.h screens/account/loginpages.cpp
    screens/account/logincontroller.h screens/account/logincontroller.cpp
)
list(APPEND APP_QML_FILES
    screens/account/LoginScreen.qml
    screens/account/LoginCheckBox.qml
    screens/account/LoginTextLink.qml
    screens/account/LoginAgreement.qml
)

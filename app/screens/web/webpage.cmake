# The in-app web page: the page and its browser view in QML, its logic in C++, and the
# customer-service chat page among the module's resources (asset key "assets/customer_chatwoot.html").
list(APPEND APP_SOURCES
    screens/web/webpage.h screens/web/webpage.cpp
    screens/web/webpageaddress.h screens/web/webpageaddress.cpp
    screens/web/scriptsafejson.h screens/web/scriptsafejson.cpp
    screens/web/customerservicepage.h screens/web/customerservicepage.cpp
    screens/web/webviewcontroller.h screens/web/webviewcontroller.cpp
    screens/web/webpagecontroller.h screens/web/webpagecontroller.cpp
)
list(APPEND APP_QML_FILES
    screens/web/WebPageScreen.qml
    screens/web/WebPageContent.qml
)
list(APPEND APP_RESOURCES
    assets/customer_chatwoot.html
)

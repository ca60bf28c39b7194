# The activity centre: two tabs of item cards with a details sheet, and the update dialog raised by the
# home screen's version check.
list(APPEND APP_SOURCES
    screens/commerce/activitytabmodel.h screens/commerce/activitytabmodel.cpp
    screens/commerce/activitylink.h screens/commerce/activitylink.cpp
    screens/commerce/activitycentercontroller.h screens/commerce/activitycentercontroller.cpp
    screens/commerce/updatedialogcontroller.h screens/commerce/updatedialogcontroller.cpp
)
list(APPEND APP_QML_FILES
    screens/commerce/ActivityCenterScreen.qml
    screens/commerce/ActivityTabBar.qml
    screens/commerce/ActivityTabPage.qml
    screens/commerce/ActivityCard.qml
    screens/commerce/ActivityPicture.qml
    screens/commerce/ActivityEmptyState.qml
    screens/commerce/ActivityDetailsSheet.qml
    screens/commerce/UpdateDialog.qml
)

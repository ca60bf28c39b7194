list(APPEND APP_SOURCES
    screens/main/homeform.h screens/main/homehue.h
    screens/main/hometexts.h screens/main/hometexts.cpp
    screens/main/homecontroller.h screens/main/homecontroller.cpp
)
list(APPEND APP_QML_FILES
    screens/main/AccelerateHomeScreen.qml
    screens/main/HomeScreen.qml
    screens/main/ConnectButton.qml
    screens/main/ModeSelector.qml
    screens/main/NodeEntry.qml
    screens/main/HomeTabBar.qml
    screens/main/HomeChip.qml
    screens/main/TunnelStatus.qml
)

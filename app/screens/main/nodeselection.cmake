# The node selection page: grouping, list model and controller in C++, the page and its parts in QML.
list(APPEND APP_SOURCES
    screens/main/nodegroups.h screens/main/nodegroups.cpp
    screens/main/nodelistmodel.h screens/main/nodelistmodel.cpp
    screens/main/nodeselectioncontroller.h screens/main/nodeselectioncontroller.cpp
)
list(APPEND APP_QML_FILES
    screens/main/NodeSelectionScreen.qml
    screens/main/NodeList.qml
    screens/main/NodeGroupHeader.qml
    screens/main/NodeRow.qml
    screens/main/FastestNodeEntry.qml
    screens/main/SignalGlyph.qml
    screens/main/NodesEmptyState.qml
)

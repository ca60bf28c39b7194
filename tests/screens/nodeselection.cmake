# The node selection page: grouping and list model, its controller on a real root, and the page drawn
# offscreen through the real shell (with a scroll measurement over 10,000 nodes).
velmora_add_test(tst_nodeselectiongroups LABELS unit SOURCES tst_nodeselectiongroups.cpp)
if(TARGET standincore)
    set(NODESELECTION_RIG nodeselectionrig.h nodeselectionrig.cpp)
    velmora_add_test(tst_nodeselectioncontroller LABELS integration
                     SOURCES tst_nodeselectioncontroller.cpp ${NODESELECTION_RIG} LIBRARIES Qt6::HttpServer)
    velmora_add_test(tst_nodeselectionscreen LABELS ui
                     SOURCES tst_nodeselectionscreen.cpp ${NODESELECTION_RIG} LIBRARIES testshell Qt6::HttpServer)
    velmora_add_test(tst_nodeselectionscroll LABELS ui
                     SOURCES tst_nodeselectionscroll.cpp ${NODESELECTION_RIG} LIBRARIES testshell Qt6::HttpServer)
endif()

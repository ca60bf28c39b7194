# The node selection page: grouping and list model, its controller on a real root, latency results in
# its rows, and the page drawn offscreen through the real shell (with a scroll measurement over 10,000
# nodes).
velmora_add_test(tst_nodeselectiongroups LABELS unit SOURCES tst_nodeselectiongroups.cpp)
if(TARGET standincore)
    velmora_add_rig(nodeselectionrig)
    velmora_add_test(tst_nodeselectioncontroller LABELS integration
                     SOURCES tst_nodeselectioncontroller.cpp LIBRARIES nodeselectionrig)
    velmora_add_test(tst_nodeselectionlatency LABELS integration
                     SOURCES tst_nodeselectionlatency.cpp LIBRARIES nodeselectionrig)
    velmora_add_test(tst_nodeselectionscreen LABELS ui
                     SOURCES tst_nodeselectionscreen.cpp LIBRARIES nodeselectionrig testshell)
    velmora_add_test(tst_nodeselectionscroll LABELS ui
                     SOURCES tst_nodeselectionscroll.cpp LIBRARIES nodeselectionrig testshell)
endif()

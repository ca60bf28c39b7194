# The activity centre: its controller on a real root against a scripted backend, and the page with its
# details sheet drawn offscreen through the real shell.
velmora_add_test(tst_activitycentercontroller LABELS integration SOURCES tst_activitycentercontroller.cpp
                 LIBRARIES Qt6::HttpServer)
velmora_add_test(tst_activitycenterscreen LABELS ui SOURCES tst_activitycenterscreen.cpp
                 LIBRARIES Qt6::HttpServer testshell)

# The sign-in screen: its field checks, its controller on a real root against a backend on 127.0.0.1,
# and the page drawn offscreen through the real shell.
velmora_add_test(tst_loginform LABELS unit SOURCES tst_loginform.cpp)
velmora_add_test(tst_logincontroller LABELS integration SOURCES tst_logincontroller.cpp LIBRARIES Qt6::HttpServer)
velmora_add_test(tst_loginscreen LABELS ui SOURCES tst_loginscreen.cpp LIBRARIES Qt6::HttpServer testshell)

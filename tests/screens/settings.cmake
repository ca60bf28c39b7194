# The settings page and panel: their texts, their controllers on a real root, and both pages drawn
# offscreen through the real shell.
velmora_add_test(tst_settingstexts LABELS unit SOURCES tst_settingstexts.cpp)
set(SETTINGS_RIG settingsrig.h settingsrig.cpp)
velmora_add_test(tst_settingscontroller LABELS integration SOURCES tst_settingscontroller.cpp ${SETTINGS_RIG}
                 LIBRARIES Qt6::HttpServer)
velmora_add_test(tst_settingsscreen LABELS ui SOURCES tst_settingsscreen.cpp ${SETTINGS_RIG}
                 LIBRARIES testshell Qt6::HttpServer)

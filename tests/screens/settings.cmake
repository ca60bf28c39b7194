# The settings page and panel: their texts, their controllers on a real root, and both pages drawn
# offscreen through the real shell.
velmora_add_test(tst_settingstexts LABELS unit SOURCES tst_settingstexts.cpp)
velmora_add_rig(settingsrig)
velmora_add_test(tst_settingscontroller LABELS integration SOURCES tst_settingscontroller.cpp LIBRARIES settingsrig)
velmora_add_test(tst_settingsscreen LABELS ui SOURCES tst_settingsscreen.cpp LIBRARIES settingsrig testshell)

# The plan and payment screens: their controllers on a real root against a scripted backend, and both
# pages with the chooser and the binding dialog drawn offscreen through the real shell.
velmora_add_rig(plansrig)
velmora_add_test(tst_planscontroller LABELS integration SOURCES tst_planscontroller.cpp LIBRARIES plansrig)
velmora_add_test(tst_plansscreen LABELS ui SOURCES tst_plansscreen.cpp LIBRARIES plansrig testshell)
# Every dialog and sheet with the keyboard: focus in and back, Escape where it may close.
velmora_add_test(tst_popupkeys LABELS ui SOURCES tst_popupkeys.cpp LIBRARIES plansrig testshell)

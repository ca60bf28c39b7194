# Registration, password reset and account binding: the field checks, the controllers on a real root
# against a scripted backend, and the pages and the dialog drawn offscreen through the real shell.
velmora_add_rig(registrationrig)
velmora_add_test(tst_accountvalidators LABELS unit SOURCES tst_accountvalidators.cpp)
foreach(name tst_registercontroller tst_resetpasswordcontroller tst_bindaccountcontroller)
    velmora_add_test(${name} LABELS integration SOURCES ${name}.cpp LIBRARIES registrationrig)
endforeach()
foreach(name tst_registerscreen tst_resetpasswordscreen tst_bindaccountdialog)
    velmora_add_test(${name} LABELS ui SOURCES ${name}.cpp LIBRARIES registrationrig testshell)
endforeach()

# Activities and the version check: the two records, the check against a scripted backend, the update
# dialog over the real home screen, and the development backend's published content.
velmora_add_test(tst_activity LABELS unit SOURCES tst_activity.cpp)
velmora_add_test(tst_updateoffer LABELS unit SOURCES tst_updateoffer.cpp)
velmora_add_test(tst_updatechecker LABELS integration SOURCES tst_updatechecker.cpp LIBRARIES Qt6::HttpServer)
if(TARGET standincore)
    velmora_add_test(tst_updatedialog LABELS ui SOURCES tst_updatedialog.cpp LIBRARIES Qt6::HttpServer testshell)
endif()
if(TARGET dev-backend)
    velmora_add_test(tst_activitydevbackend LABELS integration SOURCES tst_activitydevbackend.cpp)
    add_dependencies(tst_activitydevbackend dev-backend)
endif()

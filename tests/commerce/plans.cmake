# Plans, payment methods and orders: the records and their card texts, the lists' load and order
# placement against a scripted backend, the payment page's address rule and the payment chooser.
velmora_add_test(tst_planrecords LABELS unit SOURCES tst_planrecords.cpp)
velmora_add_test(tst_plantexts LABELS unit SOURCES tst_plantexts.cpp)
velmora_add_test(tst_plancatalog LABELS integration SOURCES tst_plancatalog.cpp LIBRARIES Qt6::HttpServer)
velmora_add_test(tst_orderplacement LABELS integration SOURCES tst_orderplacement.cpp LIBRARIES Qt6::HttpServer)
velmora_add_test(tst_paymentchooser LABELS unit SOURCES tst_paymentchooser.cpp)
# The development backend's plans, payment methods and orders through the client's controllers.
if(TARGET dev-backend)
    velmora_add_test(tst_plandevbackend LABELS integration SOURCES tst_plandevbackend.cpp)
    add_dependencies(tst_plandevbackend dev-backend)
endif()

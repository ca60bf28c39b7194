# Plans, payment methods and orders: the records read from the backend, their card texts, the lists'
# load, order placement and the payment page.
list(APPEND APP_SOURCES
    commerce/plandataerror.h
    commerce/planjson.h commerce/planjson.cpp
    commerce/plan.h commerce/plan.cpp
    commerce/paymethod.h commerce/paymethod.cpp
    commerce/plantexts.h commerce/plantexts.cpp
    commerce/plancatalog.h commerce/plancatalog.cpp
    commerce/orderplacement.h commerce/orderplacement.cpp
    commerce/orderpaymentpage.h commerce/orderpaymentpage.cpp
)

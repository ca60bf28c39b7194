# Device identity and request signing (over the device information seam in platform/), the host-list
# cipher.
list(APPEND APP_SOURCES
    api/requestsigner.h api/requestsigner.cpp
    api/hostlistcipher.h api/hostlistcipher.cpp
    api/deviceidentity.h api/deviceidentity.cpp
)
# The transport, its envelope and errors, and the domain pool with failover and the remote host list.
list(APPEND APP_SOURCES
    api/apiexception.h api/apiexception.cpp
    api/apiresponse.h
    api/apienvelope.h api/apienvelope.cpp
    api/networkexchange.h api/networkexchange.cpp
    api/apiclient.h api/apiclient.cpp
    api/httpdate.h api/httpdate.cpp
    api/apidomainpool.h api/apidomainpool.cpp
)
# The endpoint services, the service wrapper, the signed requests' field maps and the password digest.
list(APPEND APP_SOURCES
    api/wirevalues.h
    api/jsonnumbers.h
    api/passworddigest.h api/passworddigest.cpp
    api/signedrequestfields.h api/signedrequestfields.cpp
    api/servicewrapper.h
    api/apiservice.h api/apiservice.cpp
    api/orderservice.h api/orderservice.cpp
    api/activityservice.h api/activityservice.cpp
)
# Failures on their way to the user: raised errors caught into values, and the one map to the user's
# texts.
list(APPEND APP_SOURCES
    api/failure.h api/failure.cpp
    api/attempt.h
    api/failuretexts.h api/failuretexts.cpp
)

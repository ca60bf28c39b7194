# The in-app web page: its pure texts, its logic on a real root with the test as the browser view, and
# the page through the real shell with the real browser (Qt WebEngine) against a local server. The
# browser needs nothing more in the environment: the test prepares it as torvik does (no sandbox when
# running as root), and under the offscreen platform it draws without a GPU by itself.
velmora_add_test(tst_webpagetexts LABELS unit SOURCES tst_webpagetexts.cpp)
velmora_add_test(tst_webpagecontroller LABELS integration SOURCES tst_webpagecontroller.cpp)
velmora_add_test(tst_webpagescreen LABELS ui SOURCES tst_webpagescreen.cpp LIBRARIES testshell Qt6::HttpServer)

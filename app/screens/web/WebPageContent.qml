import QtQuick
import QtWebEngine
import Velmora

// The browser view of the web page. Kept in its own file so that Qt WebEngine is loaded only when a
// web page first opens. Links inside the page navigate here; the page's title bar is not involved.
WebEngineView {
    id: view
    objectName: "webView"
    // Every load that ends (succeeded, failed or stopped); the web page's controller takes the first.
    signal loadEnded

    backgroundColor: Theme.backgroundSunken
    // The customer-service page is a local file that starts a chat service on the web; it may reach
    // the web, but neither it nor the scripts it loads may read other local files.
    settings.localContentCanAccessRemoteUrls: true
    settings.localContentCanAccessFileUrls: false
    // A page never hands an address to another program of the system (search-ms:, ms-msdt: and the
    // like): unknown schemes fail inside the view, whether a script or a click asks for them.
    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes
    onLoadingChanged: function (info) {
        if (info.status !== WebEngineView.LoadStartedStatus)
            view.loadEnded();
    }
}

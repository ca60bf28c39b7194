#pragma once
// The web page's logic: creates the web view controller when the page starts, waits for the view, and
// loads either the remote address with the parameters merged into its query, or the customer-service
// page written to the user's private folder. `loading` holds until that load has ended; then `ready`.
// A page closed meanwhile (popped, replaced or reset away in the navigator, or destroyed) loads
// nothing more; its view controller is disposed when the page is destroyed.

#include "core/deploymentsettings.h"
#include "screens/screencontroller.h"
#include "screens/web/webpage.h"
#include "screens/web/webviewcontroller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace velmora {

class AppRoot;
class Navigator;

class WebPageController : public velmora::ScreenController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY argumentsChanged)
    Q_PROPERTY(bool localAsset READ isLocalAsset WRITE setLocalAsset NOTIFY argumentsChanged)
    Q_PROPERTY(QVariant parameters READ parametersValue WRITE setParameters NOTIFY argumentsChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY stateChanged)
    Q_PROPERTY(velmora::WebViewController *view READ view NOTIFY viewChanged)
public:
    explicit WebPageController(QObject *parent = nullptr);
    ~WebPageController() override;

    QString address() const { return m_address; }
    void setAddress(const QString &address);
    bool isLocalAsset() const { return m_localAsset; }
    void setLocalAsset(bool localAsset);
    QVariant parametersValue() const { return m_parametersValue; }
    void setParameters(const QVariant &parameters);
    WebPageParameters parameters() const { return WebPage::parametersFrom(m_parametersValue); }

    bool isLoading() const { return m_loading; }
    bool isReady() const { return m_ready; }
    // Null until the page starts; stays after disposal only until its deferred deletion.
    WebViewController *view() const { return m_view; }
    // The page is no longer in the navigator's history.
    bool isClosed() const { return m_closed; }

    // Starts the page once (the arguments are fixed from then on); later calls do nothing.
    Q_INVOKABLE void start();
    // Marks the page closed: a step still waiting loads nothing afterwards.
    Q_INVOKABLE void close();

signals:
    void argumentsChanged();
    void stateChanged();
    void viewChanged();

private:
    // The root gives the chat service's deployment values and the navigator whose history tells
    // whether the page is shown.
    void rootSet() override;
    QCoro::Task<> run();
    // The customer-service page written to the private folder; its file address, or absent.
    std::optional<QUrl> writeCustomerServicePage() const;
    void followNavigator(Navigator *navigator);

    DeploymentSettings m_settings;
    QString m_address;
    bool m_localAsset = false;
    QVariant m_parametersValue;
    bool m_started = false;
    bool m_closed = false;
    bool m_loading = true;
    bool m_ready = false;
    QPointer<WebViewController> m_view;
    int m_position = -1; // the page's place in the navigator's history, once started
};

} // namespace velmora

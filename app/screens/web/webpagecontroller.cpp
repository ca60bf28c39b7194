#include "screens/web/webpagecontroller.h"

#include "core/navigator.h"
#include "platform/customerservicefile.h"
#include "root/approot.h"
#include "screens/web/customerservicepage.h"
#include "screens/web/webpageaddress.h"

#include <QQmlEngine>

namespace velmora {

WebPageController::WebPageController(QObject *parent)
    : ScreenController(parent)
{}

WebPageController::~WebPageController()
{
    m_closed = true;
    if (m_view)
        m_view->dispose();
}

void WebPageController::rootSet()
{
    if (root())
        m_settings = root()->settings();
}

void WebPageController::setAddress(const QString &address)
{
    if (m_started || m_address == address)
        return;
    m_address = address;
    emit argumentsChanged();
}

void WebPageController::setLocalAsset(bool localAsset)
{
    if (m_started || m_localAsset == localAsset)
        return;
    m_localAsset = localAsset;
    emit argumentsChanged();
}

void WebPageController::setParameters(const QVariant &parameters)
{
    if (m_started)
        return;
    m_parametersValue = parameters;
    emit argumentsChanged();
}

void WebPageController::start()
{
    if (m_started || m_closed)
        return;
    m_started = true;
    if (root())
        followNavigator(navigator());
    run(); // runs on its own; stops by itself when the page goes away
}

void WebPageController::close()
{
    m_closed = true;
}

void WebPageController::followNavigator(Navigator *navigator)
{
    // Pushed pages start while the navigator announces them, so the page is the last of the history.
    if (navigator->current() != Navigator::Screen::WebPageScreen)
        return;
    m_position = navigator->depth() - 1;
    connect(navigator, &Navigator::requested, this,
            [this, navigator](Navigator::Operation operation, Navigator::Screen, const QVariantMap &) {
                const int depth = navigator->depth();
                const bool replacedHere = (operation == Navigator::Operation::Replace ||
                                           operation == Navigator::Operation::Reset) &&
                                          depth - 1 == m_position;
                if (depth <= m_position || replacedHere) {
                    close();
                    disconnect(navigator, nullptr, this, nullptr);
                }
            });
}

std::optional<QUrl> WebPageController::writeCustomerServicePage() const
{
    const QString text = CustomerServicePage::build(m_address, parameters(), m_settings);
    const std::optional<QString> path =
        CustomerServiceFile::write(CustomerServiceFile::privateFolder(), text);
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

QCoro::Task<> WebPageController::run()
{
    const Shown self = stillShown();
    // Not a child: it outlives this controller until its disposal has woken the steps waiting on it.
    QPointer<WebViewController> view = new WebViewController;
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    m_view = view;
    emit viewChanged();

    auto initialised = view->initialise();
    co_await std::move(initialised);
    if (!self || m_closed || !view)
        co_return;

    // A folder or file that cannot be written leaves the spinner, as a view that never loads does.
    const std::optional<QUrl> address =
        m_localAsset ? writeCustomerServicePage() : std::optional(webPageAddress(m_address, parameters()));
    if (!address)
        co_return;
    auto loaded = view->load(*address);
    co_await std::move(loaded);
    if (!self || m_closed)
        co_return;
    m_ready = true;
    m_loading = false;
    emit stateChanged();
}

} // namespace velmora

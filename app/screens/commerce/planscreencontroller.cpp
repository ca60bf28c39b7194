#include "screens/commerce/planscreencontroller.h"

#include "account/authprovider.h"
#include "commerce/plancatalog.h"
#include "root/approot.h"
#include "screens/commerce/planorderprogress.h"

#include <QPointer>
#include <QQmlEngine>

namespace velmora {

namespace {

constexpr double BarSeconds = 4;

} // namespace

PlanScreenController::PlanScreenController(PaymentTypes::Form form, QObject *parent)
    : QObject(parent)
    , m_chooser(form)
{}

PlanScreenController::~PlanScreenController() = default;

void PlanScreenController::classBegin()
{
    if (!m_root)
        setRoot(AppRoot::forEngine(qmlEngine(this)));
}

void PlanScreenController::componentComplete()
{
    load();
}

void PlanScreenController::setRoot(AppRoot *root)
{
    m_root = root;
    QObject::connect(m_root->authProvider(), &AuthProvider::changed, this,
                     &PlanScreenController::accountChanged);
    emit accountChanged();
}

bool PlanScreenController::isGuest() const
{
    return m_root && m_root->authProvider()->userIdentity() == QStringLiteral("tourists");
}

std::optional<Plan> PlanScreenController::selectedPlan() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const Plan &plan : m_plans.plans()) {
        if (plan.id == *m_selectedId)
            return plan;
    }
    return std::nullopt;
}

void PlanScreenController::setSelectedPlanId(std::optional<QString> id)
{
    m_selectedId = std::move(id);
    m_plans.setSelectedId(m_selectedId);
    emit selectionChanged();
}

void PlanScreenController::setLoads(int loads)
{
    m_loads = loads;
    emit loadingChanged();
    emit contentChanged();
}

QCoro::Task<> PlanScreenController::load()
{
    QPointer<PlanScreenController> self(this);
    setLoads(m_loads + 1);
    std::optional<QString> error;
    try {
        PlanCatalog catalog(m_root->apiClient());
        QCoro::Task<PlanCatalogLoad> loading = catalog.load();
        PlanCatalogLoad lists = co_await std::move(loading);
        if (!self)
            co_return;
        if (lists.plans) {
            m_plans.setPlans(std::move(*lists.plans));
            m_plans.setSelectedId(m_selectedId);
            plansReplaced();
            emit selectionChanged();
        }
        if (lists.payMethods)
            m_payMethods = std::move(*lists.payMethods);
    } catch (const std::exception &thrown) {
        error = QString::fromUtf8(thrown.what());
    }
    if (!self)
        co_return;
    if (error)
        loadFailed(*error);
    setLoads(m_loads - 1);
}

void PlanScreenController::selectPlan(int row)
{
    if (row < 0 || row >= m_plans.count())
        return;
    setSelectedPlanId(m_plans.plans().at(row).id);
}

void PlanScreenController::openChooser()
{
    if (m_payMethods.isEmpty())
        return;
    m_chooser.open(m_payMethods);
}

QCoro::Task<> PlanScreenController::pay()
{
    std::optional<PaymentChooser::Choice> choice = m_chooser.take();
    if (!choice)
        co_return;
    QCoro::Task<> ordering = order(std::move(*choice));
    co_await std::move(ordering);
}

void PlanScreenController::openBinding()
{
    if (isGuest())
        emit bindingRequested();
}

bool PlanScreenController::handleBack() const
{
    return m_progress && m_progress->isOpen();
}

void PlanScreenController::showBar(const QString &text, MessageBar::Tone tone)
{
    m_root->messageBar()->show(text, tone, BarSeconds);
}

std::shared_ptr<PlanOrderProgress> PlanScreenController::showOrderProgress()
{
    m_progress = std::make_shared<PlanOrderProgress>(m_root->dialogs());
    return m_progress;
}

} // namespace velmora

#include "screens/commerce/planscreencontroller.h"

#include "account/authprovider.h"
#include "commerce/plancatalog.h"
#include "root/approot.h"
#include "screens/commerce/planorderprogress.h"

#include <QPointer>

namespace velmora {

namespace {

constexpr double kBarSeconds = 4;

} // namespace

PlanScreenController::PlanScreenController(HomeForm form, QObject *parent)
    : ScreenController(parent)
    , m_chooser(form)
{}

PlanScreenController::~PlanScreenController() = default;

void PlanScreenController::componentComplete()
{
    load();
}

void PlanScreenController::rootSet()
{
    QObject::connect(root()->authProvider(), &AuthProvider::changed, this,
                     &PlanScreenController::accountChanged);
    emit accountChanged();
}

bool PlanScreenController::isGuest() const
{
    return root() && root()->authProvider()->userIdentity() == QStringLiteral("tourists");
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
    const Shown self = stillShown();
    setLoads(m_loads + 1);
    std::optional<QString> error;
    try {
        PlanCatalog catalog(root()->apiClient());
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
    std::optional<PayChooser::Choice> choice = m_chooser.take();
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
    bar()->show(text, tone, kBarSeconds);
}

std::shared_ptr<PlanOrderProgress> PlanScreenController::showOrderProgress()
{
    m_progress = std::make_shared<PlanOrderProgress>(dialogs());
    return m_progress;
}

} // namespace velmora

/*
 * Carries a plan screen from its first load to an opened payment page. load() fills the cards and
 * payment methods and reapplies the selection by id; pay() takes the chooser's answer and hands it
 * to order(), which creates the order and opens its payment address. Subclasses vary the steps
 * through the virtual hooks and the OrderReports passed at construction. The root must be set
 * before load() runs, and both load() and order() check after waiting that the screen is still
 * there before they touch its members.
 */
#include "screens/commerce/planscreencontroller.h"

#include "account/authprovider.h"
#include "api/attempt.h"
#include "commerce/orderpaymentpage.h"
#include "commerce/orderplacement.h"
#include "commerce/plancatalog.h"
#include "root/approot.h"
#include "screens/commerce/planorderprogress.h"

#include <QPointer>

namespace velmora {

namespace {

constexpr double kBarSeconds = 4;

} // namespace

PlanScreenController::PlanScreenController(HomeForm form, OrderReports reports, QObject *parent)
    : ScreenController(parent)
    , m_chooser(form)
    , m_reports(reports)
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
    // The id is kept apart from the list and can outlive its plan, so it is looked up on every
    // call; after a reload without that plan the result is nullopt, although an id is still
    // stored.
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
    // The spinner and the empty text depend on the load count as well as on the plans, so both
    // signals go out.
    emit loadingChanged();
    emit contentChanged();
}

QCoro::Task<> PlanScreenController::load()
{
    const Shown self = stillShown();
    // A count rather than a flag, because loads can overlap: two reloads take it through 1, 2, 1,
    // 0, and loading ends with the last of them.
    setLoads(m_loads + 1);
    PlanCatalog catalog(root()->apiClient());
    auto loading = attempt(catalog.load());
    Attempt<PlanCatalogLoad> lists = co_await std::move(loading);
    if (!self)
        co_return;
    if (!lists) {
        loadFailed(lists.failure);
    } else {
        // The two lists are taken independently: one that is missing from the result leaves its
        // predecessor in use.
        if (lists.value->plans) {
            m_plans.setPlans(std::move(*lists.value->plans));
            // The fresh rows are marked from the stored id before the hook runs, so a subclass may
            // still choose another plan. The signal afterwards is needed even when the id is
            // unchanged, since hasSelection depends on the list too.
            m_plans.setSelectedId(m_selectedId);
            plansReplaced();
            emit selectionChanged();
        }
        if (lists.value->payMethods)
            m_payMethods = std::move(*lists.value->payMethods);
    }
    // Comes after the lists are replaced, because the contentChanged it emits also announces the
    // new plan count to the page.
    setLoads(m_loads - 1);
}

void PlanScreenController::loadFailed(const Failure &failure)
{
    bar()->showFailure(UserOperation::LoadPlans, failure, MessageBar::Tone::Danger, kBarSeconds);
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

QCoro::Task<> PlanScreenController::order(PayChooser::Choice choice)
{
    // A copy taken before the wait, so a tap or reload during the request cannot change which plan
    // is ordered.
    const std::optional<Plan> plan = selectedPlan();
    if (!plan) {
        orderedWithoutPlan();
        co_return;
    }
    const Shown self = stillShown();
    QPointer<AppRoot> root = this->root();
    // This local handle keeps the progress object alive across the wait even if the controller and
    // its m_progress are destroyed.
    const std::shared_ptr<PlanOrderProgress> progress = showOrderProgress();
    auto creating =
        attempt(OrderPlacement::createOrder(root->apiClient(), plan->id, choice.method.id, choice.key));
    const Attempt<ApiResponse<QJsonObject>> created = co_await std::move(creating);
    // Closed even when the screen is gone, so the dialog never outlives it.
    progress->close();
    if (!self || !root)
        co_return;
    if (!created) {
        reportOrder(m_reports.order, created.failure);
        co_return;
    }
    if (!created.value->success || !created.value->data) {
        reportOrder(m_reports.order, Failure::refused(created.value->message));
        co_return;
    }
    const QString payInfo = OrderPlacement::payAddress(*created.value->data);
    if (payInfo.isEmpty()) {
        reportOrder(m_reports.order, Failure::of(FailureKind::NoAddress));
        co_return;
    }
    // Opening has two failure paths, both reported under the payment page operation: the call
    // itself fails, or it completes and returns false.
    const Attempt<bool> opened =
        attemptCall([&root, &payInfo] { return OrderPaymentPage::open(root->urlLauncher(), payInfo); });
    if (!opened) {
        reportOrder(m_reports.paymentPage, opened.failure);
        co_return;
    }
    if (!*opened.value) {
        reportOrder(m_reports.paymentPage, Failure::of(FailureKind::NotOpened));
        co_return;
    }
    QCoro::Task<> finishing = paymentPageOpened();
    co_await std::move(finishing);
}

void PlanScreenController::openBinding()
{
    if (isGuest())
        emit bindingRequested();
}

bool PlanScreenController::handleBack() const
{
    // The handle stays after an order ends, so its open state decides and not its presence.
    return m_progress && m_progress->isOpen();
}

void PlanScreenController::showBar(const QString &text, MessageBar::Tone tone)
{
    bar()->show(text, tone, kBarSeconds);
}

void PlanScreenController::reportOrder(UserOperation operation, const Failure &failure)
{
    bar()->showFailure(operation, failure, m_reports.tone, kBarSeconds);
}

std::shared_ptr<PlanOrderProgress> PlanScreenController::showOrderProgress()
{
    m_progress = std::make_shared<PlanOrderProgress>(dialogs());
    return m_progress;
}

} // namespace velmora

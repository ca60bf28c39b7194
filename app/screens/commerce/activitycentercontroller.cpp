/*
 * Loads activity lists per tab and decides whether a tapped card opens the browser or the details
 * sheet. A load remembers its tab, waits for the backend, stores the list through takeList() and
 * reports a failure in the bar. Loads may overlap, so a counter rather than a flag drives the
 * loading state of the controller and both tab models.
 */
#include "screens/commerce/activitycentercontroller.h"

#include "api/activityservice.h"
#include "api/attempt.h"
#include "root/approot.h"
#include "screens/commerce/activitylink.h"
#include "ui/messagebar.h"

namespace velmora {

namespace {

constexpr double kBarSeconds = 3;

int activityTypeOf(int position)
{
    return position == ActivityCenterController::kPromotionsTab ? ActivityService::Promotions
                                                                : ActivityService::Announcements;
}

} // namespace

ActivityCenterController::ActivityCenterController(QObject *parent)
    : ScreenController(parent)
{}

ActivityTabModel *ActivityCenterController::tab(int position)
{
    switch (position) {
    case kPromotionsTab:
        return &m_promotions;
    case kAnnouncementsTab:
        return &m_announcements;
    default:
        return nullptr;
    }
}

QString ActivityCenterController::detailImageUrl() const
{
    return m_details && m_details->hasPicture() ? *m_details->imageUrl : QString();
}

QString ActivityCenterController::linkButtonText() const
{
    if (!m_details || !m_details->hasLink())
        return {};
    return m_details->opensInBrowser() ? QStringLiteral("打开链接") : QStringLiteral("打开应用");
}

void ActivityCenterController::selectTab(int position)
{
    // Tapping the current tab does nothing, and since unknown positions are refused here,
    // m_currentTab always names an existing list.
    if (position == m_currentTab || !tab(position))
        return;
    m_currentTab = position;
    emit currentTabChanged();
    load();
}

void ActivityCenterController::setLoads(int loads)
{
    // With two overlapping loads the count runs 0, 1, 2, 1, 0, and loadingChanged() fires only on
    // the first and last steps.
    const bool was = isLoading();
    m_loads = loads;
    m_promotions.setLoading(isLoading());
    m_announcements.setLoading(isLoading());
    if (was != isLoading())
        emit loadingChanged();
}

QCoro::Task<> ActivityCenterController::load()
{
    // Kept in a local because the user may switch tabs during the wait; the reply still belongs to
    // the tab it was requested for.
    const int position = m_currentTab;
    const Shown self = stillShown();
    setLoads(m_loads + 1);
    auto request = attempt(ActivityService(root()->apiClient()).getActivities(activityTypeOf(position)));
    const Attempt<ApiResponse<QJsonArray>> listed = co_await std::move(request);
    if (!self)
        co_return;
    // The list is stored before the count drops, so a first load goes from Loading straight to
    // List without reporting Empty in between.
    if (const std::optional<Failure> failure = takeList(position, listed))
        bar()->showFailure(UserOperation::LoadActivities, *failure, MessageBar::Tone::Danger, kBarSeconds);
    setLoads(m_loads - 1);
}

std::optional<Failure> ActivityCenterController::takeList(int position,
                                                          const Attempt<ApiResponse<QJsonArray>> &listed)
{
    if (!listed)
        return listed.failure;
    // A refused list changes nothing and says nothing.
    if (!listed.value->success || !listed.value->data)
        return std::nullopt;
    // Parsing runs inside attemptCall so that bad data comes back as a failure, and the tab keeps
    // its old items.
    const Attempt<QList<Activity>> items =
        attemptCall([&listed] { return activitiesFromJson(*listed.value->data); });
    if (!items)
        return items.failure;
    tab(position)->setItems(*items.value);
    return std::nullopt;
}

void ActivityCenterController::tapItem(int position, int row)
{
    ActivityTabModel *list = tab(position);
    const Activity *item = list ? list->at(row) : nullptr;
    if (!item)
        return;
    if (item->hasLink() && item->opensInBrowser()) {
        ActivityLink::open(*root(), *item->jumpUrl);
        return;
    }
    // The sheet holds its own copy, so a reload that replaces the list cannot change or invalidate
    // what is shown.
    m_details = *item;
    emit detailsChanged();
}

void ActivityCenterController::pressDetailsLink()
{
    if (!m_details)
        return;
    // Copied first because closeDetails() destroys the stored item. An item that does not open in
    // the browser just closes the sheet.
    const Activity item = *m_details;
    closeDetails();
    if (item.hasLink() && item.opensInBrowser())
        ActivityLink::open(*root(), *item.jumpUrl);
}

void ActivityCenterController::closeDetails()
{
    if (!m_details)
        return;
    m_details.reset();
    emit detailsChanged();
}

} // namespace velmora

/*
 * Keeps accounts in a map ordered by user ID, with access tokens and pending codes in hashes
 * beside it. Both ways of creating an account go through insert, which assigns the ID and
 * everything derived from it. Tokens lead to an account by ID, while lookups by device, address,
 * name or subscription token scan the map. The returned pointers and references lead into the map,
 * so callers edit the stored account itself until remove erases it.
 */
#include "accountstore.h"

#include "cryptohelpers.h"

#include <QRandomGenerator>

namespace {

QString codeKey(const QString &purpose, const QString &email)
{
    return purpose + u'\n' + email.toLower();
}

} // namespace

AccountStore::AccountStore(qint64 trialMinutes)
    : m_trialMinutes(trialMinutes)
{}

Account &AccountStore::insert(Account account)
{
    // Assigned first because later fields build on it: the first account gets 800001, invite code
    // "VM800001" and, when no name was given, user name "800001".
    account.userId = m_nextUserId++;
    account.vipLevel = QStringLiteral("0");
    account.expiresAt = QDateTime::currentDateTimeUtc().addSecs(m_trialMinutes * 60);
    account.subscriptionToken = randomHex(16);
    account.inviteCode = QStringLiteral("VM%1").arg(account.userId);
    if (account.userName.isEmpty())
        account.userName = QString::number(account.userId);
    const qint64 id = account.userId;
    return m_accounts.emplace(id, std::move(account)).first->second;
}

Account &AccountStore::createGuest(const QString &deviceId, const QString &passwordDigest)
{
    Account account;
    account.deviceId = deviceId;
    account.passwordDigest = passwordDigest;
    account.identity = QStringLiteral("tourists");
    return insert(std::move(account));
}

Account &AccountStore::createMember(const QString &email, const QString &passwordDigest)
{
    Account account;
    account.userName = email;
    account.email = email;
    account.passwordDigest = passwordDigest;
    account.identity = QStringLiteral("member");
    return insert(std::move(account));
}

Account *AccountStore::findGuestByDevice(const QString &deviceId)
{
    if (deviceId.isEmpty())
        return nullptr;
    for (auto &[id, account] : m_accounts) {
        if (account.deviceId == deviceId && account.email.isEmpty())
            return &account;
    }
    return nullptr;
}

// Tries address, then ID, then user name. A number that matches no ID still falls through to the
// name scan.
Account *AccountStore::findByLogin(const QString &name)
{
    if (Account *account = findByEmail(name))
        return account;
    bool isNumber = false;
    const qint64 id = name.toLongLong(&isNumber);
    if (isNumber) {
        if (Account *account = findById(id))
            return account;
    }
    for (auto &[key, account] : m_accounts) {
        if (account.userName == name)
            return &account;
    }
    return nullptr;
}

Account *AccountStore::findByEmail(const QString &email)
{
    // Guests have an empty address, so without this test an empty search would return the first
    // guest.
    if (email.isEmpty())
        return nullptr;
    for (auto &[id, account] : m_accounts) {
        if (account.email.compare(email, Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

Account *AccountStore::findById(qint64 userId)
{
    const auto found = m_accounts.find(userId);
    return found == m_accounts.end() ? nullptr : &found->second;
}

Account *AccountStore::findBySubscriptionToken(const QString &token)
{
    for (auto &[id, account] : m_accounts) {
        if (account.subscriptionToken == token)
            return &account;
    }
    return nullptr;
}

Account *AccountStore::findByAccessToken(const QString &token)
{
    const auto found = m_accessTokens.constFind(token);
    // Goes through the ID instead of a stored pointer, so a token whose account is gone yields
    // null.
    return found == m_accessTokens.cend() ? nullptr : findById(found.value());
}

AccountStore::Tokens AccountStore::issueTokens(const Account &account)
{
    Tokens tokens{randomHex(24), randomHex(24)};
    m_accessTokens.insert(tokens.accessToken, account.userId);
    return tokens;
}

void AccountStore::remove(qint64 userId)
{
    m_accounts.erase(userId);
    // An account may hold several tokens, one for each sign-in, so every entry with this ID is
    // dropped.
    m_accessTokens.removeIf([userId](const auto &entry) { return entry.value() == userId; });
}

QString AccountStore::issueCode(const QString &purpose, const QString &email)
{
    // Draws 0 to 999999 and pads to six digits with zeros, so 42 becomes "000042".
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    m_codes.insert(codeKey(purpose, email), {code, QDateTime::currentDateTimeUtc().addSecs(600)});
    return code;
}

bool AccountStore::consumeCode(const QString &purpose, const QString &email, const QString &code)
{
    const QString key = codeKey(purpose, email);
    const auto found = m_codes.constFind(key);
    // A wrong or expired code is refused without removing the entry, so a mistyped code can be
    // entered again; only a match uses it up.
    if (found == m_codes.cend() || found->code != code || found->validUntil < QDateTime::currentDateTimeUtc())
        return false;
    m_codes.remove(key);
    return true;
}

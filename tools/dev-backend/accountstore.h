#pragma once

// In-memory accounts of the development backend: guest and e-mail accounts, bearer tokens and e-mailed
// verification codes. Nothing is written to disk; a restart starts from an empty store.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <map>

struct Account
{
    qint64 userId = 0;
    QString userName;       // login name; the user ID's text for guests, the e-mail address otherwise
    QString email;          // empty for guest accounts
    QString passwordDigest; // lowercase hex SHA-256 of the password
    QString identity;       // "tourists" (guest) or "member"
    QString vipLevel;       // "0" until an order was paid, then "1"
    QDateTime expiresAt;    // end of the membership (UTC)
    QString deviceId;       // machine the guest account was made for; empty for e-mail accounts
    QString subscriptionToken;
    QString inviteCode;
    QString lastNodeId; // from the last heartbeat
    QDateTime lastHeartbeat;
};

class AccountStore final
{
public:
    // New accounts get a trial that ends `trialMinutes` after their creation.
    explicit AccountStore(qint64 trialMinutes);

    Account &createGuest(const QString &deviceId, const QString &passwordDigest);
    Account &createMember(const QString &email, const QString &passwordDigest);

    // The guest account made for this machine that has not been bound to an e-mail address since.
    Account *findGuestByDevice(const QString &deviceId);
    // By e-mail address (case-insensitive), user ID or user name.
    Account *findByLogin(const QString &name);
    Account *findByEmail(const QString &email);
    Account *findById(qint64 userId);
    Account *findBySubscriptionToken(const QString &token);
    Account *findByAccessToken(const QString &token);

    struct Tokens
    {
        QString accessToken;
        QString refreshToken;
    };
    // New tokens for the account; earlier tokens stay valid.
    Tokens issueTokens(const Account &account);
    // Deletes the account and forgets its tokens.
    void remove(qint64 userId);

    // A fresh six-digit code for the purpose and address, valid for ten minutes; replaces an earlier one.
    QString issueCode(const QString &purpose, const QString &email);
    // True (and the code is used up) when it is the current code for the purpose and address.
    bool consumeCode(const QString &purpose, const QString &email, const QString &code);

private:
    Account &insert(Account account);

    struct PendingCode
    {
        QString code;
        QDateTime validUntil;
    };

    qint64 m_trialMinutes;
    qint64 m_nextUserId = 800001;
    std::map<qint64, Account> m_accounts; // node-based: references stay valid while the entry lives
    QHash<QString, qint64> m_accessTokens;
    QHash<QString, PendingCode> m_codes; // key: purpose + "\n" + lower-case address
};

// The password digest.
#include "api/passworddigest.h"

#include <QCryptographicHash>

namespace velmora {

QString passwordDigest(const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace velmora

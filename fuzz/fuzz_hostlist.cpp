// A host-list body: decrypted with the deployment's key form and filtered into API base URLs, and
// the filter alone on the raw text.
#include "api/hostlistcipher.h"
#include "fuzzinput.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const HostListCipher cipher(QByteArrayLiteral("0123456789abcdef0123456789abcdef"));
    const QString body = QString::fromUtf8(fuzz::bytes(data, size));
    const HostListCipher::Result plain = cipher.decrypt(body);
    if (plain) {
        for (const QString &domain : HostListCipher::parseDomains(*plain.text))
            if (!domain.startsWith(QLatin1String("http")) || domain != domain.trimmed())
                fuzz::broken("a kept domain is not a trimmed http address", domain);
    }
    HostListCipher::parseDomains(body);
    return 0;
}

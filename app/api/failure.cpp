#include "api/failure.h"

#include "api/apiexception.h"

namespace velmora {

Failure Failure::raised(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what());
    if (const auto *apiError = dynamic_cast<const ApiException *>(&error))
        return {FailureKind::Raised, apiError->message(), text};
    return {FailureKind::Raised, text, text};
}

} // namespace velmora

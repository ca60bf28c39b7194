#pragma once
// The application's version as the package information reports it ("1.1.0" and build "110").

#include <QString>
#include <optional>

namespace velmora {

struct PackageInfo
{
    QString version;
    std::optional<QString> buildNumber; // absent when it cannot be read

    static PackageInfo read();
};

} // namespace velmora

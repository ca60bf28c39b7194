#pragma once
// Raised when plan or payment-method data from the backend breaks the record rules (a price that is
// not an integer, a member of the wrong type, an id that is not an integer where an order needs one).
// what() is the text shown to the user after "加载失败: " or "创建订单异常: ".

#include <QString>
#include <stdexcept>

namespace velmora {

class PlanDataError : public std::runtime_error
{
public:
    explicit PlanDataError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}
};

} // namespace velmora

// A label that shows the stored coin balance and follows every change of it.
#pragma once
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace puff {
class Text;
}

class MoneyText final : public puff::Behaviour {
    PUFF_TYPE(MoneyText)
public:
    // The label on this object when unset.
    puff::Ref<puff::Text> text;

    // Shows the stored balance; the count the change event passes is not used.
    void Set(int count);

    static void describe(puff::Schema<MoneyText>& s);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    puff::ListenerId listener_ = 0;
};

// The win panel's three stars, given for the run's accuracy (hits ÷ throws): every win has
// one, TwoStars and ThreeStars of the throws hitting something light the second and the
// third. The lit ones pop in one after the other; the others stay as dim outlines. The
// accuracy is written under them.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/core/value_type.h"

namespace puff {
class Image;
class Text;
}  // namespace puff

class WinStars final : public puff::Behaviour {
    PUFF_TYPE(WinStars)
public:
    std::vector<puff::Ref<puff::Image>> Stars;  // authored, in the order they light
    puff::Ref<puff::Text> AccuracyText;         // authored, optional
    float TwoStars = 0.6f;
    float ThreeStars = 0.85f;
    puff::Color LitColor{1.0f, 0.82f, 0.25f, 1.0f};
    puff::Color DimColor{1.0f, 1.0f, 1.0f, 0.28f};

    // Stars of the run so far (1 to 3).
    int Earned() const;

    static void describe(puff::Schema<WinStars>& s);

protected:
    void onEnable() override;
};

// Shows the level being played, counted from 1, on the in-game panel.
#pragma once
#include "platform/core/object.h"

namespace puff {
class Text;
}

class LevelText final : public puff::Behaviour {
    PUFF_TYPE(LevelText)
public:
    puff::Ref<puff::Text> Leveltxt;  // may be absent: then the text on the same object
    static void describe(puff::Schema<LevelText>& s);

protected:
    void onStart() override;
};

// "LEVEL n COMPLETED" on the win panel; the win has already advanced the stored level, so
// the stored number is the completed level counted from 1.
class NewLevelText final : public puff::Behaviour {
    PUFF_TYPE(NewLevelText)
public:
    puff::Ref<puff::Text> texts;
    static void describe(puff::Schema<NewLevelText>& s);

protected:
    void onStart() override;
};

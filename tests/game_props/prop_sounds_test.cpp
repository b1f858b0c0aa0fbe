// The sound cues of props: a syringe sticking in an inflatable or a charge asks for "prop",
// its pop or blast for "burst", each once.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/game_props/props_fixture.h"

namespace proptest {
namespace {

class PropSounds : public EnemyTest {
protected:
    PropSounds() {
        puff::Audio::setCueObserver([this](std::string_view cue) { cues.emplace_back(cue); });
    }
    ~PropSounds() override { puff::Audio::setCueObserver({}); }
    long heard(const char* cue) const { return std::count(cues.begin(), cues.end(), cue); }
    std::vector<std::string> cues;
};

TEST_F(PropSounds, AHitAsksForThePropCueAndThePopOrBlastForTheBurstCue) {
    auto balloon = makeProp<DestructableUmflabile>(scene(), {0, 0, 5});
    auto tnt = makeProp<TNT>(scene(), {0, 1, 40}, 100, "Tnt");
    frames(2);
    balloon.prop->Damage(syringe(100), Vec3(0), Vec3(0));
    tnt.prop->Damage(syringe(100), Vec3(0), Vec3(0));
    EXPECT_EQ(heard("prop"), 2);
    EXPECT_EQ(heard("burst"), 0) << "nothing pops before its display health runs out";
    run(10.5f);
    EXPECT_EQ(heard("burst"), 2) << "the inflatable's pop and the charge's blast";
}

}  // namespace
}  // namespace proptest

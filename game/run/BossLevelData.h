// Boss levels: the level template says whether it is one, and the in-game panel dresses
// its progress bar and shows a banner for a few seconds.
#pragma once
#include <string>

#include "platform/core/object.h"

namespace puff {
class Image;
}

class BossLevelData final : public puff::Behaviour {
    PUFF_TYPE(BossLevelData)
public:
    bool IsBossLevel = false;
    static inline bool IsABoss = false;
    static void describe(puff::Schema<BossLevelData>& s);

protected:
    void onCreate() override { IsABoss = IsBossLevel; }
    void onEnable() override { IsABoss = IsBossLevel; }
    void onDestroy() override { IsABoss = false; }
};

class BossUISetting final : public puff::Behaviour {
    PUFF_TYPE(BossUISetting)
public:
    puff::Ref<puff::Image> levelbar;
    std::string BossSprite;
    puff::Ref<puff::SceneObject> LevelBossText;
    void SetText();
    static void describe(puff::Schema<BossUISetting>& s);

protected:
    void onStart() override;
};

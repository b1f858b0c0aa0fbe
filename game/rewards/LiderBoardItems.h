// One row of the results leaderboard: rank, coins, flag and nickname, and the sparkle that
// plays on the player's row when its climb ends.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace puff {
class Text;
class Image;
}  // namespace puff

class LiderBoardItems final : public puff::Behaviour {
    PUFF_TYPE(LiderBoardItems)
public:
    int Ranking = 0;
    int Money = 0;
    std::string Flag;  // sprite name
    std::string Nikname;
    puff::Ref<puff::Text> RangText, MoneyText, NiknameText;
    // Sparkle pictures under the row, shown and blown out by PlayParticles.
    std::vector<puff::Ref<puff::SceneObject>> particles;
    puff::Ref<puff::Image> img;

    void Set(int rang, int money, std::string flag, std::string Nik);
    void Set(int money, std::string flag, std::string Nik);
    void UpdateData();
    static std::string ConvertRanking(int startNumber);
    void SetRank(int roundToInt);
    void SetCoin(int roundToInt);
    void PlayParticles();

    static void describe(puff::Schema<LiderBoardItems>& s);
};

// Marks the moving part of the results screen; it has no operations.
class LiderboardAnimationMove final : public puff::Behaviour {
    PUFF_TYPE(LiderboardAnimationMove)
public:
    static void describe(puff::Schema<LiderboardAnimationMove>&) {}
};

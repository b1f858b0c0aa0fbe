// Which catalogue skins the saved progress has unlocked: a skin is unlocked once its unlock
// progress reaches its price (1 for coin and roulette skins, the advertisement count for the
// advertisement-priced ones).
#pragma once
#include <vector>

class SyringeSkinData;
class SyringaSkinData;

namespace SkinUnlocks {
// The progress a skin needs: its advertisement count when it is advertisement-priced, else 1.
int PriceOf(const SyringaSkinData& skin);
// The unlocked skin ids of every page, sorted.
std::vector<int> UnlockedIds(const SyringeSkinData& catalogue);
}  // namespace SkinUnlocks

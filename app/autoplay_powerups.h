// The bot's side of the power-ups: what it presses on the offer screen before a run, and how
// it picks the enemy to throw a blasting power-up at.
#pragma once
#include <algorithm>
#include <vector>

#include "game/enemies/Enemy.h"

class ShootController;

namespace puff {
class Button;
class Scene;
}  // namespace puff

namespace puffapp {

// Whether an offer screen is open (the bot presses nothing else meanwhile). `press` is the
// button to press now, or null while the screen is busy (the roulette, an advertisement):
// the free power-up when it is free; else the advertisement while one is ready and not tried
// yet on this screen; else "no, thanks".
// `pressingNow`: the bot presses what it is given this frame (an advertisement is tried once).
bool powerUpOffer(puff::Scene& scene, bool adReady, bool pressingNow, puff::Button*& press);

// The blast radius of the power-up in the hand; 0 when it does not blast.
float blastInHand(const ShootController* shooter);

// How many of `enemies` stand within `radius` of `at` (itself included).
int enemiesInReach(const Enemy& at, const std::vector<Enemy*>& enemies, float radius);

// Orders the targets so that the enemy whose blast would reach the most of the others comes
// first (their order otherwise kept); `enemyOf` gives a target's enemy.
template <class T, class EnemyOf>
void rankForBlast(std::vector<T>& targets, float radius, EnemyOf enemyOf) {
    std::vector<Enemy*> all;
    for (T& t : targets) all.push_back(enemyOf(t));
    std::vector<std::pair<int, T>> ranked;
    for (T& t : targets) ranked.emplace_back(enemiesInReach(*enemyOf(t), all, radius), std::move(t));
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    targets.clear();
    for (auto& r : ranked) targets.push_back(std::move(r.second));
}

}  // namespace puffapp

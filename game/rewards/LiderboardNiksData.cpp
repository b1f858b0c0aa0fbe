#include "game/rewards/LiderboardNiksData.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/core/value_type.h"

PUFF_DEFINE(LiderboardNiksData, puff::Component)

void LiderboardNiksData::describe(puff::Schema<LiderboardNiksData>& s) {
    s.field("NikNames", &LiderboardNiksData::NikNames).field("Sprites", &LiderboardNiksData::Sprites);
}

namespace {
// One uniform draw of a generator seeded with the number, scaled to the list and rounded
// half to even. The generator is private: drawing names leaves the game's shared random
// sequence as it was.
int indexFor(int number, std::size_t count) {
    if (count == 0) return -1;
    puff::Rng rng(static_cast<std::uint64_t>(static_cast<std::uint32_t>(number)));
    const double v = rng.value();
    const long i = std::lrint(v * static_cast<double>(count));
    return static_cast<int>(std::clamp<long>(i, 0, static_cast<long>(count) - 1));
}
}  // namespace

int LiderboardNiksData::GetIndexOfNik(int number) const { return indexFor(number, NikNames.size()); }
int LiderboardNiksData::GetIndexOfSprite(int number) const { return indexFor(number, Sprites.size()); }

std::string LiderboardNiksData::GetNick(int number) const {
    const int i = GetIndexOfNik(number);
    return i < 0 ? std::string{} : NikNames[static_cast<std::size_t>(i)];
}

std::string LiderboardNiksData::Getflag(int number) const {
    const int i = GetIndexOfSprite(number);
    return i < 0 ? std::string{} : Sprites[static_cast<std::size_t>(i)];
}

// Made-up nicknames and flag pictures for the results leaderboard (a data asset). A number
// picks one of each from the same seeded draw, so a number always names the same pair.
#pragma once
#include <string>
#include <vector>

#include "platform/core/object.h"

class LiderboardNiksData final : public puff::Component {
    PUFF_TYPE(LiderboardNiksData)
public:
    std::vector<std::string> NikNames;
    std::vector<std::string> Sprites;  // flag sprite names

    // Empty when the list is empty.
    std::string GetNick(int number) const;
    std::string Getflag(int number) const;
    // -1 when the list is empty.
    int GetIndexOfNik(int number) const;
    int GetIndexOfSprite(int number) const;

    static void describe(puff::Schema<LiderboardNiksData>& s);
};

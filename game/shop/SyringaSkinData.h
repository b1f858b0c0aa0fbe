// One syringe skin (a data asset): the projectile template fired while it is in use, its shop
// icon and advertisement price, and the colour and texture hit enemies are filled with.
// `sprite` and `EnemyFillTexture` are names the texture library resolves (a picture under
// assets/ or one of its generated shapes and patterns); an empty texture leaves the fill plain.
#pragma once
#include <string>

#include "platform/core/object.h"
#include "platform/core/template.h"

class SyringaSkinData final : public puff::Component {
    PUFF_TYPE(SyringaSkinData)
public:
    std::string sprite;
    puff::TemplateRef Template;
    // Rewarded advertisements that unlock an advertisement-priced skin.
    int Price = 0;
    bool IsAdPrice = false;
    puff::Color EnemyFillColor{1, 1, 1, 0};
    std::string EnemyFillTexture;

    static void describe(puff::Schema<SyringaSkinData>& s);
};

/*
 * Holds the values of one leaderboard row and writes them to its texts and flag image. Set stores
 * values and ends in UpdateData, which redraws the whole row, while SetRank and SetCoin change one
 * text each and suit a count that runs every frame. PlayParticles is separate from the data and
 * animates the row's sparkle pictures.
 */
#include "game/rewards/LiderBoardItems.h"

#include <cstdio>

#include "platform/core/random.h"
#include "platform/core/value_type.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

PUFF_DEFINE(LiderBoardItems, puff::Behaviour)
PUFF_DEFINE(LiderboardAnimationMove, puff::Behaviour)

void LiderBoardItems::describe(puff::Schema<LiderBoardItems>& s) {
    s.field("Ranking", &LiderBoardItems::Ranking)
        .field("Money", &LiderBoardItems::Money)
        .field("Flag", &LiderBoardItems::Flag)
        .field("Nikname", &LiderBoardItems::Nikname)
        .field("RangText", &LiderBoardItems::RangText)
        .field("MoneyText", &LiderBoardItems::MoneyText)
        .field("NiknameText", &LiderBoardItems::NiknameText)
        .field("particles", &LiderBoardItems::particles)
        .field("img", &LiderBoardItems::img)
        .op("UpdateData", &LiderBoardItems::UpdateData)
        .op("PlayParticles", &LiderBoardItems::PlayParticles);
}

void LiderBoardItems::Set(int rang, int money, std::string flag, std::string Nik) {
    Ranking = rang;
    Set(money, std::move(flag), std::move(Nik));
}

// Keeps the present Ranking; the longer overload sets it first and then comes here, so the row is
// redrawn once.
void LiderBoardItems::Set(int money, std::string flag, std::string Nik) {
    Money = money;
    Flag = std::move(flag);
    Nikname = std::move(Nik);
    UpdateData();
}

// Safe to call with any of the widgets unset, as each one is tested on its own.
void LiderBoardItems::UpdateData() {
    if (auto* t = RangText.get()) t->setText(ConvertRanking(Ranking));
    if (auto* t = MoneyText.get()) t->setText(std::to_string(Money));
    if (auto* t = NiknameText.get()) t->setText(Nikname);
    if (auto* i = img.get()) i->setSprite(Flag);
}

std::string LiderBoardItems::ConvertRanking(int n) {
    // 1000 itself stays "1000"; from 1001 on a comma is put before the last three digits.
    if (n <= 1000) return std::to_string(n);
    char rest[8];
    // The zero padding keeps the digits in place: 12045 gives 12 and "045", so "12,045" and not
    // "12,45".
    std::snprintf(rest, sizeof rest, "%03d", n % 1000);
    return std::to_string(n / 1000) + "," + rest;
}

// Changes the text only. Ranking keeps its value, so the next UpdateData brings the stored rank
// back, whereas SetCoin stores its number in Money as well.
void LiderBoardItems::SetRank(int roundToInt) {
    if (auto* t = RangText.get()) t->setText(ConvertRanking(roundToInt));
}

void LiderBoardItems::SetCoin(int roundToInt) {
    Money = roundToInt;
    if (auto* t = MoneyText.get()) t->setText(std::to_string(roundToInt));
}

void LiderBoardItems::PlayParticles() {
    puff::Transform* parent = transform().parent();
    for (auto& p : particles) {
        puff::SceneObject* spark = p.get();
        if (!spark) continue;
        // Out from under the row, so the row's bounce does not scale the sparkle.
        if (parent) spark->transform().setParent(parent, true);
        spark->setActive(true);
        // Without tweens the sparkle is just switched on, at its present scale and place.
        if (!puff::Tweens::instance()) continue;
        spark->transform().setLocalScale(puff::Vec3(0.2f));
        const float grow = puff::Random.rangeInclusive(1.1f, 1.8f);
        const float life = puff::Random.rangeInclusive(0.6f, 1.0f);
        // Read after the change of parent, as the move works on this position. A sparkle at (100,
        // 200) ends with x from 40 to 160 and y from 220 to 290.
        puff::Vec3 to = spark->transform().position();
        to.x += puff::Random.rangeInclusive(-60.0f, 60.0f);
        to.y += puff::Random.rangeInclusive(20.0f, 90.0f);
        puff::scaleTo(spark->transform(), grow, life).setTarget(spark);
        puff::moveTo(spark->transform(), to, life).setTarget(spark);
        if (auto* image = spark->get<puff::Image>()) {
            image->setAlpha(1.0f);
            puff::Ref<puff::Image> fading(image);
            // Growth, drift and fade share one life, so the picture is fully transparent when it
            // stops moving. The reference is checked at each step in case the image is gone.
            puff::tweenFloat(1.0f, 0.0f, life, [fading](float a) {
                if (auto* i = fading.get()) i->setAlpha(a);
            }).setTarget(spark);
        }
    }
}

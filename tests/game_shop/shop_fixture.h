// The real shop screen (assets/templates/ui/Shop) in a headless engine with the UI, input,
// animation, tweens and the advertisement stand-in, an in-memory store, and taps that go
// through the same input path a finger does.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/anim/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/hook.h"
#include "platform/core/template.h"
#include "platform/input/input.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_system.h"

class ShopController;
class ShopPageDataCammon;
class ShopPagesData;
class ShopItem;
namespace puff {
class Button;
class SceneObject;
}  // namespace puff

namespace shop_test {

class ShopWorld : public ::testing::Test {
protected:
    explicit ShopWorld(puff::AdsPolicy policy = puff::AdsPolicy::Ready);
    ~ShopWorld() override;

    puff::Scene& scene() { return engine->scene(); }
    void frames(int n);
    void seconds(double s);
    // Opens the shop screen as the entry button does, and lets it start.
    ShopController& openShop();
    // A press and release at the centre of the button (or element), through the input.
    void tap(const puff::SceneObject& element);
    void tap(const puff::Button& b);
    void tap(const puff::Component& c) { tap(c.object()); }
    // A drag from `from` to `to` in `steps` frames, released where it ends.
    void drag(puff::Vec2 from, puff::Vec2 to, int steps);
    static puff::Vec2 centre(const puff::SceneObject& element);

    // The page's coin button in its affordable look, or null while that look is hidden.
    static puff::Button* coinButton(ShopPageDataCammon& page);
    static ShopItem* itemWithId(ShopPagesData& page, int id);

    std::filesystem::path dir;
    std::unique_ptr<puff::StandInAds> ads;
    std::unique_ptr<puff::ScopedAds> scopedAds;
    std::unique_ptr<puff::Engine> engine;
    std::unique_ptr<puff::Input> input;
    std::unique_ptr<puff::UiSystem> ui;
    std::unique_ptr<puff::AnimationSystem> anim;
    std::unique_ptr<puff::Tweens> tweens;
    puff::HookHandle adsPump;
    puff::TemplateRef shopTemplate;
};

}  // namespace shop_test

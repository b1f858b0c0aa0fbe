// The widget tree drawn through the render system, and the ads overlay drawn and clicked.
#include <SDL.h>

#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/render_scene/scene_fixture.h"

namespace puff::test {
namespace {

class UiDraw : public GlSceneTest {
protected:
    // Window pixel (y down) of a point of an element's screen rectangle, in fractions of it.
    glm::ivec2 pointIn(const std::string& name, Vec2 frac = Vec2(0.5f)) const {
        const UiRect r = find(name)->get<RectTransform>()->screenRect();
        const Vec2 p = r.min + r.size * frac;
        return {static_cast<int>(p.x), H - 1 - static_cast<int>(p.y)};
    }
    Rgb atPoint(glm::ivec2 p) const { return at(p.x, p.y); }
};

TEST_F(UiDraw, WidgetsDrawAtTheirPlaces) {
    load("scenes/Ui");
    frames(2);
    keepShot("ui");
    const glm::vec3 white(1.0f);

    // The button's panel, and the rounded corner left open.
    expectNear(atPoint(pointIn("PlayButton", {0.12f, 0.5f})), hex(0x2f80ed));
    expectNear(atPoint(pointIn("PlayButton", {0.005f, 0.01f})), white, 12);
    // Its white label: some pixels of the middle are lighter than the panel.
    int light = 0;
    const glm::ivec2 c = pointIn("PlayButton");
    for (int x = c.x - 20; x <= c.x + 20; ++x)
        for (int y = c.y - 6; y <= c.y + 6; ++y) light += at(x, y).r > 200 ? 1 : 0;
    EXPECT_GT(light, 10);

    // The fill bar shows its left half only.
    expectNear(atPoint(pointIn("FillBar", {0.25f, 0.5f})), hex(0xffb000));
    expectNear(atPoint(pointIn("FillBar", {0.75f, 0.5f})), white);
    // The "circle" sprite: coloured in the middle, clear in the corners.
    expectNear(atPoint(pointIn("Dot")), hex(0xff3366));
    expectNear(atPoint(pointIn("Dot", {0.04f, 0.04f})), white);
    // The mask clips the wide child to its own rectangle.
    expectNear(atPoint(pointIn("Mask")), hex(0x20b050));
    expectNear(atPoint(pointIn("Wide", {0.05f, 0.5f})), white);
    // The dark bold title.
    int dark = 0;
    const glm::ivec2 t = pointIn("Title");
    for (int x = t.x - 60; x <= t.x + 60; ++x)
        for (int y = t.y - 8; y <= t.y + 8; ++y) dark += at(x, y).r < 80 ? 1 : 0;
    EXPECT_GT(dark, 40);
    EXPECT_GT(render_->lastUiCounts().texts, 1);

    // Layout uses the real font: the label's measured width matches the drawn atlas.
    const float measured = render_->textMeasurer().lineWidth("Play", 80, false);
    EXPECT_NEAR(measured, render_->uiLayer().measureText("Play", 80).x, 0.5f);

    // Greyed when not interactable.
    find("PlayButton")->get<Button>()->setInteractable(false);
    frames();
    const Rgb grey = atPoint(pointIn("PlayButton", {0.12f, 0.5f}));
    EXPECT_LT(grey.b, 0xed - 10);
}

class AdsOverlayDraw : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (IsSkipped()) return;
        StandInSettings s;
        s.windowed = true;
        s.adSeconds = 5;
        s.keepLines = true;
        ads_ = std::make_unique<StandInAds>(s);
        scoped_ = std::make_unique<ScopedAds>(*ads_);
        adsPump_ = pumpEachFrame(*engine_, *ads_);
        load("scenes/Known");
    }
    void TearDown() override {
        scoped_.reset();
        GlSceneTest::TearDown();
        ads_.reset();
    }
    OverlayLayout layout() { return render_->adsOverlay().layout(); }
    Rgb atPoint(glm::vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }
    glm::vec2 centreOf(OverlayButton b) {
        for (auto& x : layout().buttons)
            if (x.which == b) return x.box.center();
        ADD_FAILURE() << "no such button";
        return {};
    }
    // A mouse press and release through the window's event routing.
    bool click(glm::vec2 down, glm::vec2 up) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(down.x);
        e.button.y = static_cast<int>(down.y);
        const bool took = render_->adsOverlay().filterEvent(e, glm::vec2(W, H));
        e.type = SDL_MOUSEBUTTONUP;
        e.button.x = static_cast<int>(up.x);
        e.button.y = static_cast<int>(up.y);
        const bool tookUp = render_->adsOverlay().filterEvent(e, glm::vec2(W, H));
        EXPECT_EQ(took, tookUp);
        return took;
    }

    std::unique_ptr<StandInAds> ads_;
    std::unique_ptr<ScopedAds> scoped_;
    HookHandle adsPump_;
};

TEST_F(AdsOverlayDraw, RewardedOverlayDrawsAndItsButtonsAnswer) {
    int results = 0;
    bool watched = false;
    ads_->showRewarded("Revive", [&](bool w) {
        ++results;
        watched = w;
    });
    frames(2);
    keepShot("rewarded");
    ASSERT_EQ(ads_->overlayState().kind, OverlayKind::Rewarded);
    const Rgb dim = at(W / 2, 3);
    EXPECT_LT(dim.r + dim.g + dim.b, 150) << "the game is covered";
    const glm::vec2 watch = centreOf(OverlayButton::Watch), skip = centreOf(OverlayButton::Skip);
    const float half = layout().buttons.front().box.size().x * 0.5f;
    expectNear(atPoint(watch - glm::vec2(half * 0.8f, 0)), hex(0x4cc46e), 12);  // beside its label

    // Presses anywhere on the overlay are taken from the game; only a press and release on
    // the same button answers.
    EXPECT_TRUE(click({4, 4}, {4, 4}));
    EXPECT_TRUE(click(skip, watch));
    frames();
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(click(watch, watch));
    frames();
    EXPECT_EQ(results, 1);
    EXPECT_TRUE(watched);
    EXPECT_EQ(ads_->overlayState().kind, OverlayKind::None);
    EXPECT_FALSE(click({4, 4}, {4, 4})) << "with the overlay gone presses reach the game";
}

TEST_F(AdsOverlayDraw, RateUsClosesAndTheBannerTakesItsPresses) {
    int closed = 0;
    ads_->showRateUsPopup([&] { ++closed; });
    frames();
    ASSERT_EQ(ads_->overlayState().kind, OverlayKind::RateUs);

    // A finger on the window is the overlay's from down to up, moves included; the mouse
    // events the platform makes from that touch are left to the input bridge to drop.
    AdsOverlayView& view = render_->adsOverlay();
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 3;
    f.tfinger.fingerId = 1;
    f.tfinger.x = 0.1f;
    f.tfinger.y = 0.1f;
    EXPECT_TRUE(view.filterEvent(f, glm::vec2(W, H)));
    f.type = SDL_FINGERMOTION;
    EXPECT_TRUE(view.filterEvent(f, glm::vec2(W, H)));
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(view.filterEvent(m, glm::vec2(W, H)));
    f.type = SDL_FINGERUP;
    EXPECT_TRUE(view.filterEvent(f, glm::vec2(W, H)));
    f.type = SDL_FINGERMOTION;
    EXPECT_FALSE(view.filterEvent(f, glm::vec2(W, H))) << "a finger the overlay no longer holds";
    EXPECT_EQ(closed, 0);

    EXPECT_TRUE(click(centreOf(OverlayButton::Close), centreOf(OverlayButton::Close)));
    frames();
    EXPECT_EQ(closed, 1);

    ads_->showBanner();
    frames();
    const OverlayLayout l = layout();
    ASSERT_TRUE(l.banner);
    EXPECT_NEAR(l.bannerBox.size().y, 150.0f / 6.0f, 1.0f);  // reference pixels on a 1/6 canvas
    const glm::vec2 onBanner = l.bannerBox.center();
    const Rgb strip = at(static_cast<int>(onBanner.x) - 40, static_cast<int>(onBanner.y));
    EXPECT_GT(strip.r, 230);  // the pale strip over the green ground
    EXPECT_TRUE(click(onBanner, onBanner));
    EXPECT_FALSE(click({W / 2.0f, H / 2.0f}, {W / 2.0f, H / 2.0f}));
}

TEST_F(AdsOverlayDraw, RateUsWindowAnswersRateOrLater) {
    for (auto [button, answer] : {std::pair{OverlayButton::Rate, "rate"}, std::pair{OverlayButton::Close, "later"}}) {
        int closed = 0;
        ads_->showRateUsPopup([&] { ++closed; });
        frames();
        ASSERT_EQ(ads_->overlayState().kind, OverlayKind::RateUs);
        EXPECT_TRUE(click(centreOf(button), centreOf(button)));
        frames();
        EXPECT_EQ(closed, 1) << answer;
        EXPECT_NE(ads_->lines().back().find(std::string("\"result\":\"") + answer + "\""), std::string::npos)
            << ads_->lines().back();
    }
}

}  // namespace
}  // namespace puff::test

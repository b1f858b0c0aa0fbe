#include "tests/game_shop/shop_fixture.h"

#include <unistd.h>

#include <array>

#include "game/powerups/register_types.h"
#include "game/rewards/register_types.h"
#include "game/services/ClickInvoke.h"
#include "game/services/register_types.h"
#include "game/shooting/register_types.h"
#include "game/shop/ButonNoMoneySwither.h"
#include "game/shop/ShopController.h"
#include "game/shop/ShopGridConfig.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopPageDataCammon.h"
#include "game/shop/register_types.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/source_dir.h"
#include "platform/data/assets.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_register.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_register.h"

namespace shop_test {

namespace fs = std::filesystem;

ShopWorld::ShopWorld(puff::AdsPolicy policy) {
    // Type registration is global to the process, while a fixture is built for each test, so it
    // must run only the first time.
    static bool registered = false;
    if (!registered) {
        registered = true;
        puff::registerPhysicsTypes();
        puff::registerAnimTypes();
        puff::registerUiTypes();
        puff::registerRenderTypes();
        registerServicesGameTypes();
        registerShootingGameTypes();
        registerRewardsGameTypes();
        registerShopGameTypes();
        // The catalogue's power-up projectiles carry their power-up behaviours.
        registerPowerupsGameTypes();
    }
    // Layer names are global too. Starting from the defaults drops what an earlier test may have
    // set, and then the UI layer's name is put in.
    puff::Layers::resetToDefaults();
    std::array<std::string, 32> names;
    for (int i = 0; i < 32; ++i) names[i] = puff::Layers::name(i);
    names[puff::kUiLayer] = "UI";  // as assets/settings.json names it
    puff::data::setLayerNames(names);
    puff::data::setAssetRoot(std::string(PUFF_SOURCE_DIR) + "/assets");
    xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
    puff::Prefs::openInMemory();
    puff::Random.seed(7);
    // The process id and the test's name keep tests that run in parallel processes out of each
    // other's directory.
    dir = fs::temp_directory_path() / ("puff_shop_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    puff::StandInSettings set;
    set.policy = policy;
    // Keeps the log lines in memory, so tests can read them through ads->lines().
    set.keepLines = true;
    ads = std::make_unique<puff::StandInAds>(set, dir);
    scopedAds = std::make_unique<puff::ScopedAds>(*ads);
    engine = std::make_unique<puff::Engine>(puff::EngineConfig{.scenes = {}, .seed = 7});
    input = std::make_unique<puff::Input>(*engine, 720, 1280);
    ui = std::make_unique<puff::UiSystem>(*engine);
    anim = std::make_unique<puff::AnimationSystem>(*engine);
    tweens = std::make_unique<puff::Tweens>(*engine);
    // Advertisements advance with the engine's frames, so a test has to run frames before one can
    // finish.
    adsPump = puff::pumpEachFrame(*engine, *ads);
    scene().createObject("Analytics").add<ClickInvoke>();
    std::string error;
    shopTemplate = puff::data::loadTemplate("templates/ui/Shop", error);
    EXPECT_TRUE(shopTemplate) << error;
}

ShopWorld::~ShopWorld() {
    tweens.reset();
    anim.reset();
    ui.reset();
    input.reset();
    engine.reset();
    scopedAds.reset();
    ads.reset();
    // This event is static and outlives the test. Listeners left on it would point into the
    // destroyed scene.
    GamePrefs::OnCoinsRefresgEvent.clear();
    puff::Prefs::close();
    fs::remove_all(dir);
}

void ShopWorld::frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60.0);
}

// Rounds to the nearest frame at 60 a second: 1.5 s gives 90.5, cut to 90 frames.
void ShopWorld::seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

ShopController& ShopWorld::openShop() {
    scene().instantiate(*shopTemplate);
    // Lets the new screen start and lay itself out, so Instance is set and the elements have their
    // rectangles.
    frames(2);
    EXPECT_TRUE(ShopController::Instance);
    return *ShopController::Instance;
}

puff::Vec2 ShopWorld::centre(const puff::SceneObject& element) {
    const auto* rt = element.get<puff::RectTransform>();
    // Without a RectTransform the answer is (-1, -1), a point off the screen.
    return rt ? rt->screenRect().center() : puff::Vec2(-1);
}

// The press and the release get a frame each, so the UI sees them as separate events. The element
// may be destroyed by the tap; it is not used after its centre is read.
void ShopWorld::tap(const puff::SceneObject& element) {
    const puff::Vec2 at = centre(element);
    input->scriptTouch(0, puff::TouchPhase::Began, at);
    frames(1);
    input->scriptTouch(0, puff::TouchPhase::Ended, at);
    frames(1);
}

void ShopWorld::tap(const puff::Button& b) { tap(b.object()); }

void ShopWorld::drag(puff::Vec2 from, puff::Vec2 to, int steps) {
    input->scriptTouch(0, puff::TouchPhase::Began, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
        // The last step has i equal to steps, so the pointer is already at the end point before
        // the release.
        input->scriptTouch(0, puff::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
        frames(1);
    }
    input->scriptTouch(0, puff::TouchPhase::Ended, to);
    frames(1);
}

// Checks activeInHierarchy(), so a button under a hidden parent also gives null.
puff::Button* ShopWorld::coinButton(ShopPageDataCammon& page) {
    if (!page.ButonMoney || !page.ButonMoney->NormalButton || !page.ButonMoney->NormalButton->activeInHierarchy())
        return nullptr;
    return page.ButonMoney->NormalButton->get<puff::Button>();
}

ShopItem* ShopWorld::itemWithId(ShopPagesData& page, int id) {
    if (!page.GridData) return nullptr;
    // Empty slots in the grid are skipped.
    for (auto& item : page.GridData->Items)
        if (item && item->Id == id) return item.get();
    return nullptr;
}

}  // namespace shop_test

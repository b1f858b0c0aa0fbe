// The settings panel: the sound and vibration toggles over the saved settings, the two panel
// variants, closing, the privacy buttons, and the haptic pulse gated by the vibration setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "game/shooting/ShootingHooks.h"
#include "game/storage/GamePrefs.h"
#include "game/storage/xPrefs.h"
#include "game/ui/HapticPulse.h"
#include "game/ui/PrivacyClicking.h"
#include "game/ui/SettingButton.h"
#include "game/ui/SettingCloseButton.h"
#include "game/ui/SoundButtonCeckMark.h"
#include "game/ui/VibrateButtonCeckMark.h"
#include "game/ui/VibrationButton.h"
#include "game/ui/register_types.h"
#include "platform/ads/ads.h"
#include "platform/ads/stand_in_ads.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

using namespace puff;
namespace fs = std::filesystem;

namespace {

// Runs the settings UI against a real preference file, kept in a folder of its own for each
// process and test, so that every test begins with the defaults: sound on, vibration off. Tests
// build toggles, buttons or panels in code, run one frame so that their behaviours start, then
// click. A click's effect is checked in up to three places: the value in GamePrefs, what the
// widget shows, and what a second store reads from the file.
class SettingsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        // A parameterised test's name holds a '/': the folder must stay one level under /tmp.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // With the slash left in, a name ending in "/Privacy" would make a nested folder, and
        // TearDown would remove only the inner one.
        std::replace(name.begin(), name.end(), '/', '_');
        dir = fs::temp_directory_path() / ("puff_settings_" + std::to_string(::getpid()) + "_" + name);
        // A run that died before TearDown can leave its folder behind, and a reused process id
        // would then hand its old settings to this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Prefs::open(dir);  // on disk, so the tests can see what a killed app would keep
        registerUiGameTypes();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, so that the scene's behaviours are destroyed while the store is
        // still open. The folder goes last, after the store on it is closed.
        engine.reset();
        Prefs::close();
        fs::remove_all(dir);
    }
    Scene& scene() { return engine->scene(); }

    // A toggle: a button object with its behaviour and a check-mark child.
    template <class Toggle>
    Toggle& makeToggle(const char* name) {
        auto& o = scene().createObject(name);
        o.add<Button>();
        auto& mark = scene().createObject(std::string(name) + "Mark", &o.transform());
        auto& t = o.add<Toggle>();
        // Wired before any frame has run: callers run one frame after this, and the mark shows the
        // saved state from then on.
        t.CeckMark = &mark;
        return t;
    }
    // Clicks the Button on the component's own object, with no pointer input or frame involved.
    // The object must have a Button, since the lookup is not checked.
    static void click(Component& c) { c.get<Button>()->click(); }
    // What the file on disk holds now, read by a store of its own.
    int onDisk(const std::string& key) { return Prefs::openFile(dir)->getInt(key); }

    fs::path dir;
    std::unique_ptr<Engine> engine;
};

// Nothing is written before the toggles start, so the marks can only come from the defaults.
TEST_F(SettingsPanel, FreshInstallShowsSoundOnAndVibrationOff) {
    auto& sound = makeToggle<SoundButtonCeckMark>("Sound");
    auto& vibrate = makeToggle<VibrateButtonCeckMark>("Vibrate");
    engine->runFrames(1);
    EXPECT_TRUE(sound.CeckMark->activeSelf());
    EXPECT_FALSE(vibrate.CeckMark->activeSelf());
}

TEST_F(SettingsPanel, EachToggleFlipsItsSettingAndSavesItAtOnce) {
    auto& sound = makeToggle<SoundButtonCeckMark>("Sound");
    auto& vibrate = makeToggle<VibrateButtonCeckMark>("Vibrate");
    engine->runFrames(1);

    // One click each moves the settings in opposite directions, sound from on to off and vibration
    // from off to on, so a toggle that always wrote the same value would fail.
    click(sound);
    click(vibrate);
    EXPECT_FALSE(GamePrefs::GetSound());
    EXPECT_TRUE(GamePrefs::GetVibrate());
    EXPECT_FALSE(sound.CeckMark->activeSelf());
    EXPECT_TRUE(vibrate.CeckMark->activeSelf());
    // Already on disk, before any save the store would make by itself.
    EXPECT_EQ(onDisk(GamePrefs::Sound), 0);
    EXPECT_EQ(onDisk(GamePrefs::Vibrate), 1);

    // The second click has to start from the value the first one saved, taking vibration from 1
    // back to 0.
    click(vibrate);
    EXPECT_FALSE(GamePrefs::GetVibrate());
    EXPECT_FALSE(vibrate.CeckMark->activeSelf());
    EXPECT_EQ(onDisk(GamePrefs::Vibrate), 0);
}

// A toggle redraws after its own click and does not tell others of the same setting, so two of
// them can disagree. Whoever shows one setting twice has to call Refresh on the other.
TEST_F(SettingsPanel, TwoTogglesOfOneSettingRefreshOnlyThemselves) {
    auto& first = makeToggle<VibrateButtonCeckMark>("VibrateA");
    auto& second = makeToggle<VibrateButtonCeckMark>("VibrateB");
    engine->runFrames(1);
    click(first);
    EXPECT_TRUE(GamePrefs::GetVibrate());
    EXPECT_TRUE(first.CeckMark->activeSelf());
    EXPECT_FALSE(second.CeckMark->activeSelf());  // stale until it refreshes
    second.Refresh();
    EXPECT_TRUE(second.CeckMark->activeSelf());
}

TEST_F(SettingsPanel, PictureToggleShowsTheSpriteOfTheSetting) {
    auto& o = scene().createObject("VibrationButton");
    o.add<Button>();
    auto& img = o.add<Image>();
    auto& v = o.add<VibrationButton>();
    // The image and both sprites are set before the first frame, because the button already picks
    // a sprite when it starts: "vibro_off" is expected before any click.
    v.img = &img;
    v.OnSprite = "vibro_on";
    v.OffSprtie = "vibro_off";
    engine->runFrames(1);
    EXPECT_EQ(img.sprite(), "vibro_off");
    click(v);
    EXPECT_TRUE(GamePrefs::GetVibrate());
    EXPECT_EQ(img.sprite(), "vibro_on");
    EXPECT_EQ(onDisk(GamePrefs::Vibrate), 1);
    click(v);
    EXPECT_EQ(img.sprite(), "vibro_off");
}

// No check mark, image or sprite is set here. Each behaviour must cope with the missing part and
// still flip its setting.
TEST_F(SettingsPanel, TogglesWithoutTheirPartsStillFlipTheSetting) {
    auto& o = scene().createObject("Bare");
    o.add<Button>();
    o.add<SoundButtonCeckMark>();
    o.add<VibrationButton>();
    engine->runFrames(1);
    click(*o.get<SoundButtonCeckMark>());  // one button: both behaviours hear its click
    EXPECT_FALSE(GamePrefs::GetSound());
    EXPECT_TRUE(GamePrefs::GetVibrate());
}

// ---------------------------------------------------------------- panels

class PanelOpening : public SettingsPanel, public ::testing::WithParamInterface<bool> {
protected:
    // Builds a panel in memory: a root with a single Close button whose UI field names that root.
    // The test opens two copies of one template and closes one, so in each copy UI has to lead to
    // that copy's own root, not to the template's.
    std::shared_ptr<Template> panelTemplate(const char* name) {
        auto t = std::make_shared<Template>(std::string("templates/ui/") + name);
        auto& root = t->makeObject(name, nullptr);
        auto& close = t->makeObject("Close", &root);
        close.add<Button>();
        close.add<SettingCloseButton>().UI = &root;
        return t;
    }
    // Counts root objects by name. One already marked for destruction counts as gone even if it is
    // still listed among the roots.
    int count(const char* name) {
        int n = 0;
        for (auto* r : scene().roots())
            if (r->name == name && !r->destroying()) ++n;
        return n;
    }
};

TEST_P(PanelOpening, OpensTheVariantTheAdsSdkAsksForOnEveryClickAndClosesOne) {
    const bool privacy = GetParam();
    StandInSettings settings;
    // The parameter becomes the SDK's answer, and that answer alone decides which of the two
    // templates the button opens.
    settings.privacyJurisdiction = privacy;
    StandInAds ads(settings);
    // Declared after the SDK it installs, so it is destroyed first and the installation never
    // outlives the object.
    ScopedAds use(ads);

    auto& o = scene().createObject("SettingsButton");
    o.add<Button>();
    auto& b = o.add<SettingButton>();
    b.PrivacyPanel = panelTemplate("PrivacyPanel");
    b.Panel = panelTemplate("Panel");
    engine->runFrames(1);

    // Two clicks without a frame between them must give two copies: the button does not hold back
    // because a panel is already open.
    click(b);
    click(b);
    const char* shown = privacy ? "PrivacyPanel" : "Panel";
    const char* other = privacy ? "Panel" : "PrivacyPanel";
    EXPECT_EQ(count(shown), 2);
    EXPECT_EQ(count(other), 0);

    engine->runFrames(1);  // the panels' close buttons start
    // The loop ends on the last matching root. Either copy would do, since only the number left
    // afterwards is checked.
    SceneObject* first = nullptr;
    for (auto* r : scene().roots())
        if (r->name == shown) first = r;
    ASSERT_NE(first, nullptr);
    // Child 0 is the Close object, the only child that panelTemplate gives the root.
    click(*first->transform().child(0)->object().get<SettingCloseButton>());
    engine->runFrames(1);
    EXPECT_EQ(count(shown), 1);
}

// The names replace the plain parameter index in the test's name, so a failure says which variant
// broke.
INSTANTIATE_TEST_SUITE_P(Variants, PanelOpening, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Privacy") : std::string("Others"); });

// Neither template is set, so the click has to end in a warning that names the button's object.
// The roots are counted after the start frame, which leaves the click as the only thing that could
// add one.
TEST_F(SettingsPanel, SettingButtonWithoutItsTemplateSaysSoAndOpensNothing) {
    auto& o = scene().createObject("SettingsButton");
    o.add<Button>();
    o.add<SettingButton>();
    engine->runFrames(1);
    const auto before = scene().roots().size();
    log::Capture capture;
    click(*o.get<SettingButton>());
    EXPECT_EQ(scene().roots().size(), before);
    EXPECT_TRUE(capture.contains("SettingButton: no Panel template on SettingsButton", log::Level::Warning));
}

TEST_F(SettingsPanel, PrivacyButtonsOpenTheSdkScreens) {
    StandInSettings settings;
    settings.keepLines = true;
    StandInAds ads(settings);
    ScopedAds use(ads);
    auto& o = scene().createObject("Privacy");
    auto& p = o.add<PrivacyClicking>();
    // The panel's buttons name the operations in their click events.
    for (const char* op : {"ClickPrivacy", "ClickTermsOfUse", "ClickPolicy"}) {
        auto& button = scene().createObject(op).add<Button>();
        // The listener is stored as a target and an operation name and looked up by that name, so
        // each string must match an operation PrivacyClicking offers.
        button.onClick.addPersistent(Ref<Object>(&p), op);
        button.click();
    }
    // The three screens stay pending until the SDK is pumped. One pump with no time passed is
    // enough to finish them all.
    EXPECT_EQ(ads.pending(), 3u);
    ads.pump(0);
    EXPECT_EQ(ads.pending(), 0u);
    ASSERT_EQ(ads.lines().size(), 3u);
    const OverlayKind kinds[] = {OverlayKind::PrivacySettings, OverlayKind::TermsOfUse, OverlayKind::PrivacyPolicy};
    // Lines are kept in the order of the clicks, so line i has to name kinds[i].
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(ads.lines()[i].find("\"kind\":\"privacy\""), std::string::npos) << ads.lines()[i];
        EXPECT_NE(ads.lines()[i].find(std::string(toString(kinds[i]))), std::string::npos) << ads.lines()[i];
    }
}

// ---------------------------------------------------------------- the haptic pulse

struct PulseCase {
    // Used as the test's name suffix, so it may hold only letters, digits and underscores.
    const char* label;
    Impact strength;
    // The expected request: how long it lasts in milliseconds, and its amplitude.
    int ms, amplitude;
};

class Pulse : public SettingsPanel, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(Pulse, VibratesByStrengthOnlyWhileVibrationIsOn) {
    const auto& c = GetParam();
    HapticsRecord record;
    HapticPulse::Pulse(c.strength);
    EXPECT_EQ(record.count(), 0) << "vibration is off on a fresh install";

    GamePrefs::SetVibrate(true);
    // The setting is looked at on each pulse, so switching it on takes effect at once, with no
    // frame and no object in the scene. The heavy case then expects one request of 400 ms at
    // amplitude 200.
    HapticPulse::Pulse(c.strength);
    ASSERT_EQ(record.count(), 1);
    EXPECT_EQ(record.requests()[0].kind, HapticRequest::Kind::Vibrate);
    EXPECT_EQ(record.requests()[0].durationMs, c.ms);
    EXPECT_EQ(record.requests()[0].amplitude, c.amplitude);

    // Switching off works just as directly: the count stays at 1, the request already made.
    GamePrefs::SetVibrate(false);
    HapticPulse::Pulse(c.strength);
    EXPECT_EQ(record.count(), 1);
}

// The last case casts 5 to a strength outside the three named ones. It is not refused: it is
// expected to give 5 ms at amplitude 60, the same amplitude as a light pulse.
INSTANTIATE_TEST_SUITE_P(Strengths, Pulse,
                         ::testing::Values(PulseCase{"light", Impact::Light, 100, 60},
                                           PulseCase{"medium", Impact::Medium, 200, 100},
                                           PulseCase{"heavy", Impact::Heavy, 400, 200},
                                           PulseCase{"other", static_cast<Impact>(5), 5, 60}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsPanel, ASyringeHitGivesTheLightPulseOnlyWhileVibrationIsOn) {
    ASSERT_TRUE(ShootingHooks::LightImpact);  // filled when the types were registered
    HapticsRecord record;
    // No HapticPulse object is in the scene; the hook alone reaches the pulse. It obeys the same
    // setting and gives the numbers of the light case, 100 ms at 60.
    ShootingHooks::LightImpact();
    EXPECT_EQ(record.count(), 0);
    GamePrefs::SetVibrate(true);
    ShootingHooks::LightImpact();
    ASSERT_EQ(record.count(), 1);
    EXPECT_EQ(record.requests()[0].durationMs, 100);
    EXPECT_EQ(record.requests()[0].amplitude, 60);
}

TEST_F(SettingsPanel, TurningVibrationOnInThePanelLetsAuthoredPulsesThrough) {
    auto& vibrate = makeToggle<VibrateButtonCeckMark>("Vibrate");
    auto& pulser = scene().createObject("Pulse").add<HapticPulse>();
    pulser.Strength = Impact::Heavy;
    engine->runFrames(1);

    HapticsRecord record;
    // The call succeeds although nothing vibrates: true says that the operation was found and run,
    // while the setting silently swallows the pulse. That is why the record is checked separately.
    ASSERT_TRUE(callOperation(&pulser, "Play", {}));
    EXPECT_EQ(record.count(), 0);
    click(vibrate);
    ASSERT_TRUE(callOperation(&pulser, "Play", {}));
    ASSERT_EQ(record.count(), 1);
    EXPECT_EQ(record.requests()[0].durationMs, 400);
}

}  // namespace

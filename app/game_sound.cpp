/*
 * Ties the game's audio to engine hooks and the advertisement overlay. The constructor applies the
 * mute, starts opening the device and requests the music; after that the frame hook follows the
 * setting and the device, and the scene hook picks the loop again from the stored level.
 */
#include "app/game_sound.h"

#include "game/run/LevelManager.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads_sdk.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/assets.h"

namespace puffapp {

std::string musicForLevel(int levelIndex, int levelCount) {
    if (levelCount <= 0) levelCount = 30;
    // The second modulo brings a negative index into range. With 30 levels, index 9 gives 27 / 30
    // = 0 and "loop1", 10 gives "loop2", 29 gives "loop3", and 30 wraps to "loop1".
    const int inRound = ((levelIndex % levelCount) + levelCount) % levelCount;
    return "loop" + std::to_string(inRound * 3 / levelCount + 1);
}

struct GameSound::Impl {
    puff::AdsOverlay* ads = nullptr;
    puff::ListenerId adsOpened = 0;
    puff::HookHandle followSetting;
    puff::HookHandle music;
};

GameSound::GameSound(puff::Engine& engine, puff::AdsOverlay& ads, bool openDevice) : impl_(std::make_unique<Impl>()) {
    // The stored setting first, so not one sample plays when the player turned sound off.
    puff::Audio::setMuted(!GamePrefs::GetSound());
    // The device opens while the first frames draw; the music starts once it is in use.
    if (openDevice) puff::Audio::openInBackground(puff::data::assetRoot());
    const auto startMusic = [] {
        const int count = LevelManager::Instance ? LevelManager::Instance->CountLevel : 30;
        puff::playMusic(musicForLevel(GamePrefs::GetCurrentLevel(), count));
    };
    impl_->followSetting = engine.addHook(puff::Phase::FrameEnd, [startMusic](float) {
        puff::Audio::setMuted(!GamePrefs::GetSound());
        std::string err;
        switch (puff::Audio::finishOpening(err)) {
            case puff::Audio::Opening::Opened: startMusic(); break;
            case puff::Audio::Opening::Failed: puff::log::warn("playing without sound: " + err); break;
            default: break;
        }
    });
    impl_->music = engine.addHook(puff::Phase::SceneLoaded, [startMusic](float) { startMusic(); });
    startMusic();
    impl_->ads = &ads;
    impl_->adsOpened = ads.opened.add([](puff::OverlayKind kind) {
        if (kind == puff::OverlayKind::Interstitial || kind == puff::OverlayKind::Rewarded)
            puff::playSound("adOverlay");
    });
}

GameSound::~GameSound() {
    // Uses the pointer kept by the constructor, so the overlay must outlive this object.
    impl_->ads->opened.remove(impl_->adsOpened);
    puff::Audio::close();
}

}  // namespace puffapp

// Shared pieces of the route and arena tests: an SDK that records what the game asked of it
// and holds interstitials until told, and a straight test road built in code.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/route/IObjective.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "game/services/ClickInvoke.h"
#include "game/storage/xPrefs.h"
#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/route/path_follower.h"
#include "platform/route/route_path.h"

// Records interstitial requests (with the time scale at the moment of the call) and custom
// events. Continuations run at the next frame's pump unless holdInterstitials is set.
class RecordingAds final : public puff::AdsSdk {
public:
    struct Interstitial {
        std::string placement;
        float scaleAtCall;
    };
    std::vector<Interstitial> interstitials;
    std::vector<std::string> platformStarted;  // "platformIndex" of every "PlatformStarted"
    std::deque<Continuation> waiting;
    bool holdInterstitials = false;

    void showInterstitial(std::string placement, Continuation then) override {
        interstitials.push_back({placement, puff::Time::scale()});
        waiting.push_back(std::move(then));
    }
    // Closes the oldest advertisement still on screen.
    void closeOne() {
        if (waiting.empty()) return;
        auto then = std::move(waiting.front());
        waiting.pop_front();
        if (then) then();
    }
    void pump(double) override {
        if (holdInterstitials) return;
        while (!waiting.empty()) closeOne();
    }
    void custom(std::string_view name, const puff::Params& params) override {
        if (name != "PlatformStarted") return;
        const puff::ParamValue* v = params.find("platformIndex");
        platformStarted.push_back(v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "?");
    }

    bool isRewardedReady() const override { return false; }
    void showRewarded(std::string, RewardedResult r) override {
        if (r) r(false);
    }
    void showBanner() override {}
    void hideBanner() override {}
    float bannerHeight() const override { return 0; }
    void levelUp(int, const puff::Params&) override {}
    void missionStarted(int, const puff::Params&) override {}
    void missionComplete(const puff::Params&) override {}
    void missionFailed(const puff::Params&) override {}
    void showRateUsPopup(Continuation closed) override {
        if (closed) closed();
    }
    void showRateUsButton() override {}
    void showPrivacySettings(Continuation done) override {
        if (done) done();
    }
    void showTermsOfUse() override {}
    void showPrivacyPolicy() override {}
    bool isPrivacyJurisdiction() const override { return false; }
    bool shouldOfferPrivacySettings() const override { return false; }
    std::string consentType() const override { return "None"; }
    void setClock(Clock) override {}
};

// Headless engine, in-memory progress and the recording SDK, pumped at each frame's start.
class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        xPrefs::UseSalts({"TestPrivateKey000020", {"SaltZero", "SaltOne1", "SaltTwo2", "SaltThr3", "SaltFou4"}});
        puff::Prefs::openInMemory();
        scoped = std::make_unique<puff::ScopedAds>(ads);
        engine = std::make_unique<puff::Engine>(puff::EngineConfig{.scenes = {"game"}, .seed = 1});
        adsPump = puff::pumpEachFrame(*engine, ads);
    }
    void TearDown() override {
        engine.reset();
        MovingController::PlayerIsAlive = nullptr;
        puff::Time::setScale(1);
        scoped.reset();
        puff::Prefs::close();
    }

    puff::Scene& scene() { return engine->scene(); }
    void frames(int n) { engine->runFrames(n); }
    // Runs frames until `done` holds (at most `limit`); false when it never did.
    template <class F>
    bool runUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    RecordingAds ads;
    std::unique_ptr<puff::ScopedAds> scoped;
    std::unique_ptr<puff::Engine> engine;
    puff::HookHandle adsPump;
};

// The same with a physics world, for triggers the player rides through.
class RoutePhysicsTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        world = std::make_unique<puff::PhysicsWorld>(engine.get());
    }
    void TearDown() override {
        world.reset();
        RouteTest::TearDown();
    }
    std::unique_ptr<puff::PhysicsWorld> world;
};

// A straight road along +Z with a control point every 10 m, ridden at 10 m/s.
struct Road {
    puff::RoutePath* path = nullptr;
    puff::PathFollower* follower = nullptr;
    MovingController* mover = nullptr;
    std::vector<MovingArena*> arenas;
    std::vector<std::vector<IObjective*>> objectives;  // per arena

    struct ArenaSetup {
        int point;           // the control point carrying the arena
        int objectives = 1;  // plain objectives, finished by the test
        std::string customId = {};
        bool custom = false;
    };

    static Road build(puff::Scene& s, int points, const std::vector<ArenaSetup>& setups) {
        Road r;
        auto& pathObj = s.createObject("Road");
        r.path = &pathObj.add<puff::RoutePath>();
        for (int i = 0; i < points; ++i) r.path->appendPoint({0, 0, 10.0f * i});
        for (std::size_t a = 0; a < setups.size(); ++a) {
            auto* arena = &r.path->pointObject(setups[a].point)->add<MovingArena>();
            arena->EnableInterstitial = false;
            arena->CostomArenaId = setups[a].custom;
            arena->CostomIdName = setups[a].customId;
            r.objectives.emplace_back();
            for (int o = 0; o < setups[a].objectives; ++o) {
                auto& obj = s.createObject("Objective" + std::to_string(a) + "_" + std::to_string(o));
                obj.transform().setPosition({2.0f, 0, 10.0f * setups[a].point});
                auto* io = &obj.add<IObjective>();
                arena->Objectives.push_back(io);
                r.objectives.back().push_back(io);
            }
            r.arenas.push_back(arena);
        }
        auto& player = s.createObject("Player");
        r.follower = &player.add<puff::PathFollower>();
        r.follower->route = r.path;
        r.follower->speed = 10;
        r.mover = &player.add<MovingController>();
        r.mover->spline = r.follower;
        for (auto* a : r.arenas) r.mover->Objectives.push_back(a);
        return r;
    }

    void clear(int arena) {
        for (auto* o : objectives[arena]) o->ObjectiveFinish();
    }
    float z() const { return follower->transform().position().z; }
    bool standingAt(int arena) const {
        return mover->IsOnArena && !follower->isPlaying() && mover->ActualArena.get() == arenas[arena];
    }
};

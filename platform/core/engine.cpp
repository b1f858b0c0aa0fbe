#include "platform/core/engine.h"

#include "platform/core/quit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace puff {

namespace {
Engine* g_current = nullptr;
}

// ---------------------------------------------------------------- hooks

namespace detail {
// Entries are shared so that a hook removed (even by itself) while hooks run stays whole
// until it returns; removed entries are only marked then, and erased once no phase runs.
struct HookTable {
    struct Entry {
        int id;
        std::shared_ptr<Engine::Hook> fn;
    };
    std::vector<Entry> lists[static_cast<int>(Phase::Count)];
    int nextId = 1;
    int running = 0;
    bool removed = false;

    void remove(int id) {
        for (auto& list : lists)
            for (auto& e : list)
                if (e.id == id && e.fn) {
                    e.fn.reset();
                    removed = true;
                }
        sweep();
    }
    void sweep() {
        if (running > 0 || !removed) return;
        for (auto& list : lists)
            list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return !e.fn; }), list.end());
        removed = false;
    }
};
}  // namespace detail

HookHandle::HookHandle(HookHandle&& other) noexcept
    : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {}

HookHandle& HookHandle::operator=(HookHandle&& other) noexcept {
    if (this != &other) {
        reset();
        table_ = std::move(other.table_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void HookHandle::reset() {
    if (id_ == 0) return;
    if (auto table = table_.lock()) table->remove(id_);
    table_.reset();
    id_ = 0;
}

bool HookHandle::active() const { return id_ != 0 && !table_.expired(); }

// ---------------------------------------------------------------- engine

Engine::Engine(EngineConfig cfg)
    : cfg_(std::move(cfg)), hooks_(std::make_shared<detail::HookTable>()), previous_(g_current) {
    Time::reset();
    Random.seed(cfg_.seed);
    scene_ = std::make_unique<Scene>();
    g_current = this;
}

Engine::~Engine() {
    // scene() stays the dying scene while its destruction steps run.
    delete scene_.get();
    (void)scene_.release();
    g_current = previous_;
}

Engine* Engine::current() { return g_current; }

HookHandle Engine::addHook(Phase p, Hook h) {
    PUFF_ASSERT(p >= Phase::FrameBegin && p < Phase::Count, "no such phase");
    int id = hooks_->nextId++;
    hooks_->lists[static_cast<int>(p)].push_back({id, std::make_shared<Hook>(std::move(h))});
    return HookHandle(hooks_, id);
}

void Engine::runHooks(Phase p, float arg) {
    detail::HookTable& table = *hooks_;
    auto& list = table.lists[static_cast<int>(p)];
    ++table.running;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::shared_ptr<Hook> fn = list[i].fn;  // the list may grow while it runs
        if (fn) (*fn)(arg);
    }
    --table.running;
    table.sweep();
}

bool Engine::loadScene(int index, std::string* error) {
    // Inside a frame the old scene would be torn down under the passes walking it.
    PUFF_ASSERT(!inFrame_, "Engine::loadScene inside a frame: use requestLoadScene");
    doLoad(index);
    if (error) *error = lastLoadError_;
    return lastLoadError_.empty();
}

void Engine::requestLoadScene(int index) {
    if (index < 0) {  // -1 would read as "nothing pending"
        lastLoadError_ = "no scene with index " + std::to_string(index);
        log::error(lastLoadError_);
        return;
    }
    pendingLoad_ = index;
}

void Engine::doLoad(int index) {
    pendingLoad_ = -1;
    lastLoadError_.clear();
    // A request for a scene that does not exist leaves the current one as it is.
    if (index < 0 || index >= static_cast<int>(cfg_.scenes.size())) {
        lastLoadError_ = "no scene with index " + std::to_string(index);
        log::error(lastLoadError_);
        return;
    }
    scene_->unloadAllButSurvivors();
    runHooks(Phase::SceneUnloaded, 0);
    auto& st = Time::state();
    st.scale = 1;  // a run never inherits slow motion or an advertisement pause
    st.sceneLoadTime = st.time;
    sceneIndex_ = index;
    if (loader_) {
        std::string err;
        if (!loader_(*scene_, cfg_.scenes[index], err)) {
            lastLoadError_ = err.empty() ? "cannot load scene " + cfg_.scenes[index] : err;
            log::error(lastLoadError_);
        }
    }
    runHooks(Phase::SceneLoaded, 0);
}

void Engine::frame(double realDelta) {
    PUFF_ASSERT(!inFrame_, "Engine::frame called from inside a frame");
    inFrame_ = true;
    auto& st = Time::state();
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    st.frame += 1;
    st.real += realDelta;
    st.unscaledDelta = static_cast<float>(std::min(realDelta, static_cast<double>(Time::kMaxFrame)));
    st.delta = st.unscaledDelta * st.scale;

    runHooks(Phase::FrameBegin, st.unscaledDelta);
    scene_->runStarts();

    st.accumulator += st.delta;
    const double fixed = Time::kFixedDelta;
    while (st.accumulator + 1e-9 >= fixed) {
        if (quitRequested()) {  // the game is about to save and exit: no more catching up
            st.accumulator = 0;
            break;
        }
        st.accumulator -= fixed;
        st.fixedTime += fixed;
        st.inPhysics = true;
        runHooks(Phase::PhysicsTickBegin, Time::kFixedDelta);
        scene_->runStarts();
        scene_->physicsTickBehaviours();
        runHooks(Phase::PhysicsStep, Time::kFixedDelta);
        runHooks(Phase::PhysicsTickEnd, Time::kFixedDelta);
        st.inPhysics = false;
    }
    if (st.accumulator < 0) st.accumulator = 0;
    st.time += st.delta;

    scene_->runStarts();
    scene_->frameTickBehaviours();
    scene_->resumeRoutines(false);
    scene_->runDelayedCalls(st.time);
    if (quitRequested()) {
        // The rest of the frame only draws; the main loop saves and exits next.
        inFrame_ = false;
        return;
    }

    runHooks(Phase::Animation, st.delta);
    runHooks(Phase::Tweens, st.delta);

    scene_->runStarts();
    scene_->lateFrameTickBehaviours();
    runHooks(Phase::Camera, st.delta);
    runHooks(Phase::UiLayout, st.unscaledDelta);
    runHooks(Phase::Render, st.unscaledDelta);

    scene_->resumeRoutines(true);
    scene_->flushDestroyed(st.time);
    if (pendingLoad_ >= 0) doLoad(pendingLoad_);
    runHooks(Phase::FrameEnd, st.unscaledDelta);
    inFrame_ = false;
}

void Engine::runFrames(int n, double realDelta) {
    for (int i = 0; i < n; ++i) frame(realDelta);
}

}  // namespace puff

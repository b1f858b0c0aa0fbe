#include "app/autoplay.h"
#include "app/autoplay_aim.h"
#include "app/autoplay_powerups.h"
#include "app/autoplay_props.h"
#include "app/autoplay_results.h"
#include "app/autoplay_shop.h"
#include "app/autoplay_skill.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay_route.h"
#include "game/enemies/CharacterPartController.h"
#include "game/enemies/DamagiablePart.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyPartController.h"
#include "game/enemies/EnemyPartControllerTnt.h"
#include "game/powerups/PowerUpKind.h"
#include "game/route/MovingArena.h"
#include "game/route/MovingController.h"
#include "game/route/SaveMeDamage.h"
#include "game/route/ShootObjective.h"
#include "game/run/GameManager.h"
#include "game/run/RestartButton.h"
#include "game/run/UIManager.h"
#include "game/shooting/Bulet.h"
#include "game/shooting/ShootController.h"
#include "game/storage/GamePrefs.h"
#include "platform/ads/ads.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace puffapp {

namespace {

using puff::Vec2;
using puff::Vec3;

constexpr int kFinger = 0;
// How long a syringe may stay in the air before the bot counts it as a miss.
constexpr double kFlightLimit = 1.5;
// From sticking in a part to its hit points going down (the part's own delay, with a margin).
constexpr double kLandingDelay = 1.15;
// Closest a throw's line may pass a character who must not be hit.
constexpr float kHostageMargin = 0.9f;
// A syringe that glances off and flies on may slide this far into a character who must not be
// hit.
constexpr float kRicochetReach = 20.0f;
// The cone round the throw's line it may fly on in: this wide at the aimed point, widening by
// this much a unit beyond.
constexpr float kRicochetWidth = 2.0f;
constexpr float kRicochetSpread = 0.7f;
// Nearer than this to the hand a syringe often glances off the body before it finds a part.
constexpr float kPointBlank = 1.7f;
// Seconds before the first enemy can strike that leave time for a prop.
constexpr float kCalm = 2.5f;

bool activeIn(const puff::Ref<puff::SceneObject>& o) { return o && o->activeInHierarchy(); }

Vec3 colliderCentre(const puff::Collider& c) {
    puff::ShapeDesc shape;
    c.shape(shape);
    return c.transform().transformPoint(shape.center);
}

float colliderSize(const puff::Collider& c) {
    puff::ShapeDesc shape;
    c.shape(shape);
    if (shape.kind == puff::ShapeDesc::Kind::Box) return std::min({shape.size.x, shape.size.y, shape.size.z}) * 0.5f;
    return shape.radius;
}

bool callsAny(const puff::Button& b, std::initializer_list<const char*> names) {
    for (const puff::PersistentCall& c : b.onClick.persistent)
        for (const char* n : names)
            if (c.call == n) return true;
    return false;
}

// The parts whose burst kills the enemy: any part of an explosive carrier, the head or the
// body of the others (other bodies: every part).
std::vector<CharacterPartController*> killingParts(Enemy& e) {
    std::vector<CharacterPartController*> out;
    EnemyPartControllerBase* body = e.Parts.get();
    if (auto* tnt = dynamic_cast<EnemyPartControllerTnt*>(body)) {
        for (auto& p : tnt->Parts)
            if (p) out.push_back(p.get());
    } else if (auto* humanoid = dynamic_cast<EnemyPartController*>(body)) {
        for (auto* p : {humanoid->Head.get(), humanoid->Body.get()})
            if (p) out.push_back(p);
    } else {
        e.object().getAllInChildren(out, false);
    }
    return out;
}

}  // namespace

struct Autoplay::Impl {
    enum class Hold { None, Start, Throw, Click };
    enum class Panel { None, Win, Lose };

    // A syringe in the air or stuck in a part whose hit has not landed yet.
    struct Throw {
        puff::Ref<Bulet> bullet;
        puff::Ref<CharacterPartController> part;
        double launchedAt = 0;
        double stuckAt = -1;
        float damage = 0;
    };
    struct Shot {
        Vec2 pixel{0};
        puff::Ref<CharacterPartController> part;
        PropsBot::Aim prop;  // a prop's, when it goes at one
    };

    puff::Engine& engine;
    AutoplayConfig config;
    AutoplayStats stats;
    puff::Rng rng;  // its own stream, apart from the game's shared one of the same seed
    puff::HookHandle hook;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    ShopBot shop{true};

    puff::Ref<GameManager> run;
    bool started = false;
    puff::Ref<MovingArena> lastArena;
    Panel panel = Panel::None;
    double panelSince = 0;
    int reviveTries = 0;
    double readyAt = 0;

    Hold hold = Hold::None;
    Vec2 fingerAt{0};
    long downFrame = 0;
    double downSince = 0;
    puff::Ref<Bulet> inHand;  // the syringe ready when the finger went down
    puff::Ref<CharacterPartController> aimedAt;
    std::vector<Throw> throws;
    ResultsBot results;  // the rate-us window and the leaderboard
    BotSkill skill;
    PropsBot props;      // balloons, shields and charges (autoplay_props.h)
    AimTracker tracker;  // leads walking enemies, remembers missed parts (autoplay_aim.h)

    Impl(puff::Engine& e, AutoplayConfig c)
        : engine(e), config(c), rng(c.seed ^ 0x5DEECE66DULL), skill(c.skill, c.seed) {}

    static double now() { return puff::Time::realtime(); }

    void step() {
        puff::Input* input = puff::Input::instance();
        if (!input) return;
        GameManager* gm = GameManager::Instance.get();
        if (gm != run.get()) newRun(gm);
        trackThrows();
        if (MovingController* m = MovingController::Instance.get(); m && m->IsOnArena && m->ActualArena)
            tracker.observe(liveEnemies(*m->ActualArena), now());
        if (hold != Hold::None) return keepOrLift(*input);
        // An advertisement holds the game: hands off until it closes.
        if (puff::Time::scale() == 0) return;
        if (results.holds()) return;
        UIManager* ui = UIManager::Instance.get();
        if (ui && activeIn(ui->LoseUI)) return panelStep(Panel::Lose, *ui->LoseUI, *input);
        if (ui && activeIn(ui->WinUI)) return panelStep(Panel::Win, *ui->WinUI, *input);
        if (panel == Panel::Lose) reviveTries = 0;
        panel = Panel::None;
        if (puff::Button* b = nullptr;
            powerUpOffer(engine.scene(), puff::Ads::instance().isRewardedReady(), now() >= readyAt, b))
            return offerStep(b, *input);
        if (!gm || now() < readyAt) return;
        if (!started && config.shop && shop.step([&](Vec2 at) { press(*input, at, Hold::Click); })) return;
        if (!started) return startRun(*input);
        if (gm->IsPlaying) fight(*input);
    }

    static std::vector<Enemy*> liveEnemies(MovingArena& arena) {
        std::vector<Enemy*> out;
        for (auto& o : arena.Objectives)
            if (auto* e = puff::componentAs<Enemy>(o.get()); e && e->IsAlive()) out.push_back(e);
        return out;
    }

    void newRun(GameManager* gm) {
        run = gm;
        started = false;
        lastArena = nullptr;
        throws.clear();
        panel = Panel::None;
        reviveTries = 0;
        if (!gm) return;
        // The run controller may outlive the bot (it dies with the scene, after the bot).
        gm->OnGameStarted.add([this, alive = std::weak_ptr<int>(token), self = puff::Ref<GameManager>(gm)] {
            if (alive.lock() && self && self.get() == run.get()) started = true;
        });
        readyAt = now() + rng.range(0.3, 0.6);
    }

    // ---------------------------------------------------------------- the finger

    void press(puff::Input& input, Vec2 at, Hold kind) {
        input.scriptTouch(kFinger, puff::TouchPhase::Began, at);
        hold = kind;
        fingerAt = at;
        downFrame = puff::Time::frameCount();
        downSince = now();
    }

    void lift(puff::Input& input) {
        input.scriptTouch(kFinger, puff::TouchPhase::Ended, fingerAt);
        hold = Hold::None;
    }

    void keepOrLift(puff::Input& input) {
        const double held = now() - downSince;
        switch (hold) {
            case Hold::Click:
                if (puff::Time::frameCount() - downFrame >= 2) lift(input);
                break;
            case Hold::Start:
                // The press that starts the run throws too: wait for both.
                if ((started && leftTheHand()) || held > 1.5) lift(input);
                break;
            case Hold::Throw:
                if (leftTheHand() || held > 1.0) {
                    lift(input);
                    readyAt = std::max(readyAt, now() + skill.pause());
                }
                break;
            case Hold::None: break;
        }
    }

    // The syringe that was ready at the press has been thrown (or the hand holds none).
    bool leftTheHand() {
        ShootController* shooter = ShootController::Instance.get();
        if (!shooter || !inHand) return true;
        if (shooter->CurentBullet.get() == inHand.get()) return false;
        if (!inHand->transform().parent()) {
            throws.push_back({inHand, aimedAt, now(), -1, inHand->Damage});
            ++stats.throws;
            if (aimedAt)
                if (Enemy* e = aimedAt->object().getInParent<Enemy>())
                    puff::log::debug("autoplay: threw at the " + aimedAt->object().name + " of " + e->object().name);
        }
        inHand = nullptr;
        return true;
    }

    bool overUi(Vec2 at) const {
        puff::UiSystem* ui = puff::UiSystem::instance();
        return ui && ui->topmostAt(at);
    }

    // ---------------------------------------------------------------- panels

    void panelStep(Panel kind, puff::SceneObject& root, puff::Input& input) {
        if (panel != kind) {
            panel = kind;
            panelSince = now();
            if (kind == Panel::Win) results.winPanelOpened();
        }
        if (now() - panelSince < 0.6 || now() < readyAt) return;
        puff::Button* b = kind == Panel::Win ? continueButton(root) : loseChoice(root);
        if (!b) return;
        auto* rt = b->object().get<puff::RectTransform>();
        if (!rt) return;
        press(input, rt->screenRect().center(), Hold::Click);
        readyAt = now() + 1.0;
    }

    // The power-up offer before the run: one press at a time, after a moment to look.
    void offerStep(puff::Button* b, puff::Input& input) {
        auto* rt = b ? b->object().get<puff::RectTransform>() : nullptr;
        if (!rt || now() < readyAt) return;
        press(input, rt->screenRect().center(), Hold::Click);
        readyAt = now() + 0.8;
    }

    static std::vector<puff::Button*> usableButtons(puff::SceneObject& root) {
        std::vector<puff::Button*> all, usable;
        root.getAllInChildren(all, false);
        for (auto* b : all)
            if (b->canBeUsed()) usable.push_back(b);
        return usable;
    }

    puff::Button* continueButton(puff::SceneObject& root) {
        auto buttons = usableButtons(root);
        if (puff::Button* b = results.multiplierChoice(buttons, &GamePrefs::GetCurrentLevel))
            return count(stats.multiplierPresses, b);
        for (auto* b : buttons)
            if (auto* r = b->object().get<RestartButton>(); r && !r->IsLose) return count(stats.continuePresses, b);
        for (auto* b : buttons)
            if (callsAny(*b,
                         {"ClickedRestart", "Continue", "ClickedContinue", "ClickedNoThanks", "ClickedNo", "Click"}))
                return count(stats.continuePresses, b);
        return nullptr;
    }

    puff::Button* loseChoice(puff::SceneObject& root) {
        auto buttons = usableButtons(root);
        if (puff::Ads::instance().isRewardedReady() && reviveTries < 1) {
            for (auto* b : buttons)
                if (callsAny(*b, {"ClickedAdd"})) {
                    ++reviveTries;
                    return count(stats.revivePresses, b);
                }
        }
        for (auto* b : buttons)
            if (callsAny(*b, {"ClickedNoThanks", "SetToRestart"})) return count(stats.declinePresses, b);
        for (auto* b : buttons)
            if (auto* r = b->object().get<RestartButton>(); r && r->IsLose) return count(stats.declinePresses, b);
        return nullptr;
    }

    static puff::Button* count(int& counter, puff::Button* b) {
        ++counter;
        return b;
    }

    // ---------------------------------------------------------------- the run

    static puff::Camera* camera() {
        if (ShootController* s = ShootController::Instance.get())
            if (puff::Camera* c = s->mainCamera.get()) return c;
        return puff::Camera::main();
    }

    void startRun(puff::Input& input) {
        MovingController* mover = MovingController::Instance.get();
        if (!mover || !camera()) return;  // the level is not in place yet
        const float h = static_cast<float>(input.screenHeight()), w = static_cast<float>(input.screenWidth());
        Shot shot;
        Vec2 at{-1};
        // Start with a throw at the first arena when it is in view; else anywhere free.
        if (config.fire && mover->ActualArena && chooseShot(*mover->ActualArena, shot) && h - shot.pixel.y > 320)
            at = shot.pixel;
        for (float fy : {0.35f, 0.45f, 0.25f, 0.55f})
            for (float fx : {0.5f, 0.35f, 0.65f}) {
                if (at.x >= 0) break;
                const Vec2 p{w * fx, h * fy};
                if (!overUi(p)) at = p;
            }
        if (at.x < 0 || overUi(at)) return;  // the splash or a panel still covers the playfield
        ShootController* shooter = ShootController::Instance.get();
        inHand = shooter ? shooter->CurentBullet : puff::Ref<Bulet>();
        aimedAt = shot.part;
        if (shot.part) at = humanAim(at);
        press(input, at, Hold::Start);
    }

    void fight(puff::Input& input) {
        MovingController* mover = MovingController::Instance.get();
        if (!mover || !mover->IsOnArena || !mover->ActualArena) return;
        MovingArena& arena = *mover->ActualArena;
        if (&arena != lastArena.get()) {
            lastArena = &arena;
            readyAt = now() + rng.range(0.15, 0.4) + skill.reaction();
            return;
        }
        // A bot holding its fire still fills the finish target, or a revived run could not end.
        if (!config.fire && !wantsFinishThrow(arena) && !wantsBoardThrow(arena)) return;
        ShootController* shooter = ShootController::Instance.get();
        if (!shooter || !shooter->CurentBullet) return;
        Shot shot;
        if (!chooseShot(arena, shot)) return;
        inHand = shooter->CurentBullet;
        aimedAt = shot.part;
        props.thrown(shot.prop, now());
        press(input, humanAim(shot.pixel), Hold::Throw);
    }

    Vec2 humanAim(Vec2 meant) {
        return skill.aim(meant, puff::Camera::screenSize(), [this](Vec2 p) { return !overUi(p); });
    }

    // ---------------------------------------------------------------- aiming

    void trackThrows() {
        const double t = now();
        std::erase_if(throws, [&](Throw& th) {
            if (!th.bullet) return true;
            if (th.stuckAt < 0) {
                Bulet& b = *th.bullet;
                if (b.physicsStripped() || b.transform().parent()) {
                    auto* box = b.object().getInParent<DamagiablePart>();
                    if (!box || !box->chars) {
                        const puff::Transform* in = b.transform().parent();
                        puff::log::debug("autoplay: a syringe stuck in " +
                                         (in ? in->object().name : std::string("nothing")));
                        return true;  // stuck in something else
                    }
                    if (box->chars != th.part)
                        puff::log::debug("autoplay: a syringe hit the " + box->chars->object().name + " instead");
                    th.part = box->chars;
                    th.stuckAt = t;
                    return false;
                }
                if (t - th.launchedAt > kFlightLimit) {
                    puff::log::debug("autoplay: a syringe missed");
                    if (th.part) tracker.missed(*th.part);
                    return true;
                }
                return false;
            }
            return t - th.stuckAt > kLandingDelay;
        });
    }

    float pendingDamage(const CharacterPartController& part) const {
        float sum = 0;
        for (const Throw& th : throws)
            if (th.part.get() == &part) sum += th.damage;
        return sum;
    }

    bool onScreen(const Vec3& p, puff::Camera& cam, Vec2& pixel) const {
        const Vec3 s = cam.worldToScreenPoint(p);
        const Vec2 size = puff::Camera::screenSize();
        if (s.z < 0.5f || s.x < 6 || s.y < 6 || s.x > size.x - 6 || s.y > size.y - 6) return false;
        pixel = {s.x, s.y};
        return !overUi(pixel);
    }

    // Whether the syringe, thrown from the hand through `aim` and beyond, keeps clear of every
    // character who must not be hit.
    bool clearOfHostages(const Vec3& from, const Vec3& aim) {
        const Vec3 dir = puff::safeNormalize(aim - from);
        if (dir == Vec3(0)) return true;
        for (SaveMeDamage* h : props.hostages(engine.scene())) {
            if (!h->isAlive()) continue;
            std::vector<puff::Collider*> colliders;
            h->object().getAllInChildren(colliders, false);
            for (puff::Collider* c : colliders) {
                const Vec3 centre = colliderCentre(*c);
                const float along = glm::dot(centre - from, dir);
                if (along <= 0) continue;
                if (glm::length(centre - (from + dir * along)) < kHostageMargin + colliderSize(*c)) return false;
            }
        }
        return true;
    }

    // Whether a character who must not be hit stands beyond `aim`, seen from the hand, near
    // enough for a syringe that glances off there and flies on to reach it: within reach and
    // inside a widening cone round the line of the throw.
    bool hostageBeyond(const Vec3& from, const Vec3& aim) {
        const Vec3 dir = puff::safeNormalize(aim - from);
        if (dir == Vec3(0)) return false;
        for (SaveMeDamage* h : props.hostages(engine.scene())) {
            if (!h->isAlive()) continue;
            const Vec3 v = h->transform().position() - aim;
            const float along = glm::dot(v, dir);
            if (along < 0 || glm::length(v) > kRicochetReach) continue;
            if (glm::length(v - dir * along) < kRicochetWidth + kRicochetSpread * along) return true;
        }
        return false;
    }

    // The hit box the view ray through the pixel meets first (the hand aims at the first hit
    // box under the finger).
    static DamagiablePart* firstBoxUnder(puff::Camera& cam, Vec2 pixel) {
        const puff::ViewRay ray = cam.screenPointToRay(Vec3(pixel, 0));
        puff::RayHit hit;
        if (!puff::Physics::raycast(ray.origin, ray.direction, puff::kInfinity, puff::Layers::mask({"NoCollision"}),
                                    &hit))
            return nullptr;
        return hit.collider ? hit.collider->object().get<DamagiablePart>() : nullptr;
    }

    bool chooseShot(MovingArena& arena, Shot& out) {
        puff::Camera* cam = camera();
        ShootController* shooter = ShootController::Instance.get();
        MovingController* mover = MovingController::Instance.get();
        if (!cam || !mover) return false;
        const float damage = shooter && shooter->CurentBullet ? std::max(shooter->CurentBullet->Damage, 1.0f) : 50.0f;
        const Vec3 hand =
            shooter ? (shooter->Position ? shooter->Position->transform().position() : shooter->transform().position())
                    : cam->transform().position();
        const Vec3 me = mover->transform().position();
        const Vec3 right = cam->transform().rotation() * Vec3(1, 0, 0),
                   up = cam->transform().rotation() * Vec3(0, 1, 0);

        struct Option {
            CharacterPartController* part;
            int hits;
            float size;
        };
        struct Target {
            Enemy* enemy;
            float untilInReach;           // seconds before it can strike
            std::vector<Option> options;  // fewest syringes first
        };
        std::vector<Target> targets;
        for (auto& o : arena.Objectives) {
            auto* e = puff::componentAs<Enemy>(o.get());
            if (!e || !e->IsAlive()) continue;
            Target t{e,
                     std::max(glm::distance(e->transform().position(), me) - e->ShootDistance, 0.0f) /
                         std::max(e->MoveSpeed, 0.1f),
                     {}};
            bool doomed = false;
            for (CharacterPartController* p : killingParts(*e)) {
                if (!p->IsAlive) continue;
                const float left = p->CurentHp - pendingDamage(*p);
                if (left < 0) doomed = true;
                float size = 0;
                for (auto& box : p->Parts)
                    if (box)
                        if (auto* c = box->object().get<puff::Collider>()) size = std::max(size, colliderSize(*c));
                t.options.push_back({p, static_cast<int>(std::floor(left / damage)) + 1, size});
            }
            if (doomed) continue;  // the syringes on their way finish it
            // Fewest syringes first (a part missed twice or more counting two more for each
            // miss), then the biggest hit box (the head bobs more than the body).
            std::stable_sort(t.options.begin(), t.options.end(), [&](const Option& a, const Option& b) {
                const int ca = a.hits + tracker.missPenalty(*a.part), cb = b.hits + tracker.missPenalty(*b.part);
                return ca != cb ? ca < cb : a.size > b.size;
            });
            targets.push_back(std::move(t));
        }
        // The one that can strike first goes first.
        std::stable_sort(targets.begin(), targets.end(),
                         [](const Target& a, const Target& b) { return a.untilInReach < b.untilInReach; });
        // A blast goes where it reaches the most enemies.
        if (const float r = blastInHand(shooter); r > 0) rankForBlast(targets, r, [](Target& t) { return t.enemy; });
        // A plain syringe may set off a charge among them instead (power-ups go at enemies).
        const bool plain = shooter && shooter->CurentBullet && !PowerUpKindOf(shooter->CurentBullet->object());
        const PropsBot::Aimable aimable = [&](const Vec3& p, Vec2& pixel) {
            return onScreen(p, *cam, pixel) && clearOfHostages(hand, p);
        };
        std::vector<PropsBot::Foe> foes;
        for (const Target& t : targets) foes.push_back({t.enemy, t.options.empty() ? 1 : t.options.front().hits});
        // With time to spare before anyone can strike, a balloon or a shield in view first.
        const bool calm = targets.empty() || targets.front().untilInReach > kCalm;
        if (plain && (props.blastShot(foes, me, damage, *cam, aimable, out.prop) ||
                      (calm && props.idleShot(me, *cam, aimable, out.prop)))) {
            out.pixel = out.prop.pixel;
            return true;
        }

        // First a part that kills, in plain view and not at point-blank range (such throws
        // tend to glance off the body); then point-blank; then any part of a live enemy; all
        // along clear lines first, then, rather than stand still while the enemy strikes, the
        // last two along any line. Each of those with a hostage beyond the aimed point is
        // tried first along lines that meet no stuck syringe before the part (a syringe that
        // glances off one flies on, still armed, towards the hostage), and only then along
        // the others.
        for (int pass = 0; pass < 10; ++pass) {
            const int round = pass < 6 ? pass : pass - 6;
            const int kind = pass < 6 ? round % 3 : 1 + round % 2;
            const bool clearOnly = pass < 6;
            const bool avoidStuck = pass < 6 ? round < 3 : round < 2;
            for (const Target& t : targets)
                for (const Option& o : t.options)
                    for (auto& box : o.part->Parts) {
                        if (!box || !box->object().activeInHierarchy()) continue;
                        auto* c = box->object().get<puff::Collider>();
                        if (!c) continue;
                        const Vec3 centre = colliderCentre(*c);
                        if (kind == 0 && glm::distance(centre, hand) < kPointBlank) continue;
                        // The middle first, then where the walk takes it while the syringe gets
                        // there (kept on the box), then round the middle.
                        const float r = colliderSize(*c) * 0.5f;
                        const Vec3 led = tracker.lead(*t.enemy, centre, colliderSize(*c), hand,
                                                      shooter ? shooter->CurentBullet.get() : nullptr);
                        for (const Vec3& aim :
                             {centre, led, centre + up * r, centre - up * r, centre + right * r, centre - right * r}) {
                            Vec2 pixel;
                            if (!onScreen(aim, *cam, pixel) || !clearOfHostages(hand, aim) ||
                                (clearOnly && !AimTracker::clearPath(hand, aim, t.enemy->object(), &mover->object())))
                                continue;
                            if (avoidStuck && hostageBeyond(hand, aim) &&
                                !AimTracker::clearOfStuck(hand, aim, t.enemy->object(), &mover->object()))
                                continue;
                            DamagiablePart* under = firstBoxUnder(*cam, pixel);
                            if (!under || !under->chars) continue;
                            if (kind < 2) {
                                if (under->chars.get() != o.part) continue;
                            } else if (Enemy* other = under->object().getInParent<Enemy>();
                                       !other || !other->IsAlive()) {
                                continue;
                            }
                            out = {pixel, under->chars, {}};
                            return true;
                        }
                    }
        }
        // The route's pieces: a fork's sign, a boat, a piggy bank, the finish target.
        for (const Vec3& aim : routeAims(arena)) {
            Vec2 pixel;
            if (onScreen(aim, *cam, pixel) && clearOfHostages(hand, aim)) {
                out = {pixel, {}, {}};
                return true;
            }
        }
        // Objectives that want a throw, wherever it goes.
        for (auto& o : arena.Objectives) {
            auto* s = dynamic_cast<ShootObjective*>(o.get());
            if (!s || !s->IsAlive()) continue;
            const Vec3 aim = s->GetPosition() + Vec3(0, 1.5f, 0);
            Vec2 pixel;
            if (onScreen(aim, *cam, pixel) && clearOfHostages(hand, aim)) {
                out = {pixel, {}, {}};
                return true;
            }
        }
        // Nothing else wants a syringe: a balloon, a shield or a charge in view.
        if (plain && props.idleShot(me, *cam, aimable, out.prop)) {
            out.pixel = out.prop.pixel;
            return true;
        }
        return false;
    }
};

Autoplay::Autoplay(puff::Engine& engine, AutoplayConfig config) : impl_(std::make_unique<Impl>(engine, config)) {
    impl_->hook = engine.addHook(puff::Phase::FrameEnd, [this](float) { impl_->step(); });
}

Autoplay::~Autoplay() = default;

const AutoplayStats& Autoplay::stats() const { return impl_->stats; }

}  // namespace puffapp

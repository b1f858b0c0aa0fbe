/*
 * Runs a controller's states step by step and turns them into weighted clips for the mixer. step()
 * first has ensureReady() match the cached controller and parameter values to the authored data,
 * then advances time, fires the events passed, tries transitions and samples the pose. IK comes
 * last because it bends limbs the clips have just posed. States, clips and parameters are held as
 * indices into the controller's lists, so a change in those lists' sizes restarts playback. Event
 * handlers may call play() or crossFade(); stateSerial_ rises on each entry, which tells a running
 * step to drop work for the former state.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_system.h"
#include "platform/anim/two_bone_ik.h"
#include "platform/core/log.h"
#include "platform/core/template.h"
#include "platform/core/value_type.h"

namespace puff {

PUFF_DEFINE(IkLimb, void)
PUFF_DEFINE(Animator, Component)

void IkLimb::describe(Schema<IkLimb>& s) {
    s.field("upper", &IkLimb::upper)
        .field("middle", &IkLimb::middle)
        .field("end", &IkLimb::end)
        .field("hint", &IkLimb::hint);
}

void Animator::describe(Schema<Animator>& s) {
    // Only authored settings are listed. Playback position, parameter values and IK goals stay out
    // of the schema.
    s.field("controller", &Animator::controller)
        .field("useUnscaledTime", &Animator::useUnscaledTime)
        .field("ikPass", &Animator::ikPass)
        .field("leftLeg", &Animator::leftLeg)
        .field("rightLeg", &Animator::rightLeg)
        .field("leftArm", &Animator::leftArm)
        .field("rightArm", &Animator::rightArm)
        .op("SetTrigger", &Animator::setTriggerOp)
        .op("ResetTrigger", &Animator::resetTriggerOp);
}

void Animator::onEnable() { detail::addAnimator(*this); }
void Animator::onDisable() { detail::removeAnimator(*this); }
// Removal is asked for here as well as on disable, so the animation system is told to drop the
// animator whichever callback comes.
void Animator::onDestroy() { detail::removeAnimator(*this); }

// ------------------------------------------------------------------------ controller

// Asked for by every parameter access: on the controller asset's root, else on this object.
const AnimatorController* Animator::controllerData() const {
    // The template wins whenever it is set and not empty. If its root has no AnimatorController,
    // the one on this object is not tried.
    if (controller && !controller->empty()) return controller->root().get<AnimatorController>();
    return object().get<AnimatorController>();
}

// Returns whether there is a controller to play, and rebuilds the runtime state when it differs
// from the cached one. A rebuild drops parameter values and any fade and starts again in the
// default state.
bool Animator::ensureReady() {
    const AnimatorController* c = controllerData();
    // Folds the three list sizes into one number to notice a controller edited in place. With 3
    // states, 2 clips and 4 parameters it is (3 * 131 + 2) * 131 + 4 = 51749. Transitions are not
    // counted, since nothing cached here indexes them.
    std::size_t shape = c ? (c->states.size() * 131 + c->clips.size()) * 131 + c->parameters.size() : 0;
    // The address alone cannot tell a destroyed controller from a new one placed at the same spot,
    // so the handle must be alive too.
    if (c == ctrl_ && (!c || ctrlRef_.alive()) && shape == ctrlShape_) return c != nullptr;
    ctrl_ = c;
    ctrlRef_ = Ref<Component>(const_cast<AnimatorController*>(c));
    ctrlShape_ = shape;
    mixer_.reset();
    params_.clear();
    fade_ = {};
    current_ = {};
    if (!c) return false;
    // params_ keeps the order of the controller's parameters, so an index from findParameter()
    // fits both lists.
    for (auto& p : c->parameters) {
        float v = p.defaultValue;
        // Values are normalised by type on the way in: a bool default of 5 becomes 1, an int
        // default of 2.7 becomes 2.
        if (p.type == AnimParamType::Bool || p.type == AnimParamType::Trigger) v = v != 0 ? 1.0f : 0.0f;
        if (p.type == AnimParamType::Int) v = std::trunc(v);
        params_.push_back({p.type, v});
    }
    // Stays -1 when the controller has no states; step() then skips playback but can still run the
    // IK pass.
    int first = c->defaultState.empty() ? (c->states.empty() ? -1 : 0) : c->findState(c->defaultState);
    if (first < 0 && !c->states.empty()) {
        log::warn("animator on '" + object().name + "': no state '" + c->defaultState + "', starting in the first");
        first = 0;
    }
    current_ = {first, 0, true};
    // Counts as a state entry, so an event loop interrupted by the rebuild stops using its old
    // indices.
    ++stateSerial_;
    return true;
}

// Only the mixer is reset; the state, its time, a running fade and the parameters carry on.
void Animator::rebind() { mixer_.reset(); }

// ------------------------------------------------------------------------ parameters

Animator::Param* Animator::param(std::string_view name) {
    // The pointer returned below points into params_, so it must not be kept past a later rebuild.
    if (!ensureReady()) return nullptr;
    int i = ctrl_->findParameter(name);
    return i >= 0 && i < static_cast<int>(params_.size()) ? &params_[i] : nullptr;
}

// Reading may have to set up the controller first, hence the cast. It lets a getter return
// authored defaults before the first step.
const Animator::Param* Animator::param(std::string_view name) const { return const_cast<Animator*>(this)->param(name); }

const Animator::Param* Animator::readyParam(std::string_view name) const {
    // Does not call ensureReady(): a rebuild here would replace current_ and params_ while a step
    // is still working with them.
    if (!ctrl_) return nullptr;
    const int i = ctrl_->findParameter(name);
    return i >= 0 && i < static_cast<int>(params_.size()) ? &params_[i] : nullptr;
}

void Animator::setFloat(std::string_view name, float v) {
    // Truncation goes towards zero for int parameters: 2.9 is stored as 2 and -2.9 as -2.
    if (Param* p = param(name)) p->value = p->type == AnimParamType::Int ? std::trunc(v) : v;
}
void Animator::setInteger(std::string_view name, int v) {
    // All types share one float, which holds whole numbers exactly up to 16,777,216.
    if (Param* p = param(name)) p->value = static_cast<float>(v);
}
void Animator::setBool(std::string_view name, bool v) {
    if (Param* p = param(name)) p->value = v ? 1.0f : 0.0f;
}
void Animator::setTrigger(std::string_view name) {
    if (Param* p = param(name)) p->value = 1;
}
void Animator::resetTrigger(std::string_view name) {
    if (Param* p = param(name)) p->value = 0;
}
float Animator::getFloat(std::string_view name) const {
    const Param* p = param(name);
    return p ? p->value : 0.0f;
}
int Animator::getInteger(std::string_view name) const {
    const Param* p = param(name);
    return p ? static_cast<int>(p->value) : 0;
}
bool Animator::getBool(std::string_view name) const {
    const Param* p = param(name);
    return p && p->value != 0;
}
bool Animator::hasParameter(std::string_view name) const { return param(name) != nullptr; }

// ------------------------------------------------------------------------ states

void Animator::enter(int state, float normalizedTime, float duration) {
    // -1 is what findState() gives for an unknown name; playback is then left as it was.
    if (state < 0) return;
    // With no fade time, or nothing to fade from, the state is cut to at once and any running fade
    // is dropped.
    if (duration <= 0 || current_.state < 0) {
        current_ = {state, std::max(0.0f, normalizedTime), true};
        fade_ = {};
    } else {
        if (fade_.active) current_ = fade_.to;  // a fade cut short lands on its destination
        // current_ stays the source and keeps playing while the destination runs beside it, until
        // step() finds the duration used up.
        fade_ = {true, {state, std::max(0.0f, normalizedTime), true}, 0, duration};
    }
    ++stateSerial_;
}

void Animator::play(std::string_view state, float normalizedTime) {
    if (!ensureReady()) return;
    int s = ctrl_->findState(state);
    if (s < 0) {
        log::warn("animator on '" + object().name + "': no state '" + std::string(state) + "'");
        return;
    }
    // There is no test for the state already playing, so asking for it again restarts it at
    // normalizedTime.
    enter(s, normalizedTime, 0);
}

void Animator::crossFade(std::string_view state, float duration, float normalizedTime) {
    if (!ensureReady()) return;
    int s = ctrl_->findState(state);
    if (s < 0) {
        log::warn("animator on '" + object().name + "': no state '" + std::string(state) + "'");
        return;
    }
    // A duration of zero or less makes enter() cut straight over, just as play() does.
    enter(s, normalizedTime, duration);
}

std::string Animator::currentStateName() const {
    if (!const_cast<Animator*>(this)->ensureReady()) return {};
    int s = fade_.active ? fade_.to.state : current_.state;
    return s >= 0 ? ctrl_->states[s].name : std::string{};
}

float Animator::currentNormalizedTime() const {
    return static_cast<float>(fade_.active ? fade_.to.time : current_.time);
}

// Fills out with (clip index, weight) pairs for a state. Clips whose name is not found are left
// out and the rest are not scaled up, so the weights can sum to less than 1 and the list can be
// empty.
void Animator::blendWeights(int state, std::vector<std::pair<int, float>>& out) const {
    out.clear();
    if (state < 0) return;
    const AnimState& st = ctrl_->states[state];
    if (st.motions.empty()) {
        int c = ctrl_->findClip(st.clip);
        if (c >= 0) out.emplace_back(c, 1.0f);
        return;
    }
    float v = 0;
    // A blend parameter that does not exist leaves v at 0, which still picks a place on the
    // threshold scale.
    if (const Param* p = readyParam(st.blendParameter)) v = p->value;
    // Thresholds are authored ascending; the two around v share the weight.
    const auto& m = st.motions;
    // These defaults also serve a NaN value: it fails every comparison below, so the first motion
    // plays alone.
    std::size_t lo = 0, hi = 0;
    float w = 0;
    if (v <= m.front().threshold) {
        lo = hi = 0;
    } else if (v >= m.back().threshold) {
        lo = hi = m.size() - 1;
    } else {
        for (std::size_t i = 0; i + 1 < m.size(); ++i)
            if (v >= m[i].threshold && v <= m[i + 1].threshold) {
                lo = i, hi = i + 1;
                float span = m[hi].threshold - m[lo].threshold;
                // With thresholds 0, 2 and 6 and v = 3, lo is 1, hi is 2 and w = (3 - 2) / 4 =
                // 0.25, so the middle clip gets 0.75 and the last 0.25. Two equal thresholds give
                // a span of 0, and the lower entry is used.
                w = span > 0 ? (v - m[lo].threshold) / span : 0;
                break;
            }
    }
    int cl = ctrl_->findClip(m[lo].clip), ch = ctrl_->findClip(m[hi].clip);
    if (lo == hi || w <= 0) {
        if (cl >= 0) out.emplace_back(cl, 1.0f);
    } else if (w >= 1) {
        if (ch >= 0) out.emplace_back(ch, 1.0f);
    } else {
        if (cl >= 0) out.emplace_back(cl, 1 - w);
        if (ch >= 0) out.emplace_back(ch, w);
    }
}

float Animator::stateLength(int state) const {
    // A state of one clip (the common case) needs no blend list.
    if (state >= 0 && ctrl_->states[state].motions.empty()) {
        const int c = ctrl_->findClip(ctrl_->states[state].clip);
        // The lower bound keeps advance() from dividing by zero; a state without a usable clip
        // counts as one second long.
        return c >= 0 ? std::max(ctrl_->clips[c].duration(), 1e-3f) : 1.0f;
    }
    std::vector<std::pair<int, float>> w;
    blendWeights(state, w);
    if (w.empty()) return 1;
    float len = 0, total = 0;
    for (auto& [c, wt] : w) {
        len += ctrl_->clips[c].duration() * wt;
        total += wt;
    }
    // Dividing by the total makes up for clips that were not found. A 1 s clip at 0.75 and a 2 s
    // clip at 0.25 give a state length of 1.25 s.
    return total > 0 ? std::max(len / total, 1e-3f) : 1.0f;
}

float Animator::stateSpeed(int state) const {
    const AnimState& st = ctrl_->states[state];
    float s = st.speed;
    if (!st.speedParameter.empty())
        if (const Param* p = readyParam(st.speedParameter)) s *= p->value;
    // Zero, negative, infinite and NaN speeds all hold the state still. Time therefore never runs
    // backwards, which the from-to ranges of events and exit times rely on.
    return std::isfinite(s) && s > 0 ? s : 0.0f;
}

void Animator::advance(Playing& p, float dt) {
    // Written as !(dt > 0) so that a NaN step is turned away along with zero and negative ones.
    if (p.state < 0 || !(dt > 0)) return;
    // Time counts in state lengths: dt 0.5 at speed 2 in a 4 s state adds 0.25. It is not wrapped
    // for loops, so the whole part tells which pass is running.
    p.time += static_cast<double>(dt) * stateSpeed(p.state) / stateLength(p.state);
}

// ------------------------------------------------------------------------ events

void Animator::fireEvents(int state, double from, double to, bool includeStart, long serial) {
    if (state < 0 || to < from) return;
    const bool loop = ctrl_->states[state].loop;
    if (ctrl_->states[state].motions.empty()) {  // one clip: nothing to do when it has no events
        const int c = ctrl_->findClip(ctrl_->states[state].clip);
        if (c < 0 || ctrl_->clips[c].events.empty()) return;
    }
    // Taken out of eventWeights_ while the events run, so a nested call makes its own.
    std::vector<std::pair<int, float>> weights = std::move(eventWeights_);
    blendWeights(state, weights);
    struct Due {
        double at;
        int clip, event;
    };
    std::vector<Due> due;
    for (auto& [c, w] : weights) {
        const AnimClip& clip = ctrl_->clips[c];
        if (clip.events.empty()) continue;
        const double len = clip.duration();
        // A looping state can cross several passes in one step. From 0.9 to 1.3, an event at 0.25
        // is tested at 0.25 and 1.25, and only the second fires. Without looping there is just
        // pass 0, so nothing fires beyond time 1.
        long firstPass = loop ? static_cast<long>(std::floor(from)) : 0;
        long lastPass = loop ? static_cast<long>(std::floor(to)) : 0;
        lastPass = std::min(lastPass, firstPass + 1000);  // a runaway step never floods the game
        for (long k = firstPass; k <= lastPass; ++k)
            for (std::size_t e = 0; e < clip.events.size(); ++e) {
                double at = k + std::clamp(clip.events[e].time / len, 0.0, 1.0);
                if ((at > from || (includeStart && at == from)) && at <= to)
                    due.push_back({at, c, static_cast<int>(e)});
            }
    }
    // Handed back before any handler runs, so the buffer is kept even when the loop below returns
    // early.
    eventWeights_ = std::move(weights);
    // Due events were gathered clip by clip; sorting puts them in time order across blended clips,
    // and the stable sort keeps authored order for equal times within a clip.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    for (auto& d : due) {
        if (stateSerial_ != serial) return;  // an event changed the state: the rest belong to the old one
        const AnimEventKey& ev = ctrl_->clips[d.clip].events[d.event];
        // Components may come and go inside the calls: collect handles first.
        std::vector<Ref<Component>> comps;
        for (auto& c : object().components()) comps.emplace_back(c.get());
        bool handled = false;
        // Each component with the operation is called, not just the first. One destroyed by an
        // earlier call yields null here and is skipped.
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c == this) continue;
            const OperationInfo* op = c->typeInfo().findOperation(ev.function);
            if (!op) continue;
            Arg arg;
            switch (op->arg) {
                case ArgKind::None: break;
                case ArgKind::Bool: arg = Arg(ev.intParameter != 0); break;
                case ArgKind::Int: arg = Arg(ev.intParameter); break;
                case ArgKind::Float: arg = Arg(ev.floatParameter); break;
                case ArgKind::String: arg = Arg(ev.stringParameter); break;
                // No object is filled in; the operation receives the Arg as it was constructed.
                case ArgKind::Object: break;
            }
            handled = true;
            op->call(static_cast<void*>(c), arg);
        }
        // Each unknown operation name is reported once per animator, or a looping clip would
        // repeat the warning on every pass.
        if (!handled && std::find(warnedOps_.begin(), warnedOps_.end(), ev.function) == warnedOps_.end()) {
            warnedOps_.push_back(ev.function);
            log::warn("animation event '" + ev.function + "' on '" + object().name +
                      "': no component has that operation");
        }
    }
}

// ------------------------------------------------------------------------ transitions

bool Animator::conditionsHold(const AnimTransition& t) const {
    for (auto& c : t.conditions) {
        const Param* p = readyParam(c.parameter);
        if (!p) return false;
        const float v = p->value;
        switch (c.mode) {
            case AnimConditionMode::If:
                if (v == 0) return false;
                break;
            case AnimConditionMode::IfNot:
                if (v != 0) return false;
                break;
            case AnimConditionMode::Greater:
                // The negated comparison makes a NaN value fail the condition, as does the one for
                // Less.
                if (!(v > c.threshold)) return false;
                break;
            case AnimConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case AnimConditionMode::Equals:
                // Both sides are rounded to the nearest whole number, so a float value of 2.4
                // equals a threshold of 2.
                if (std::lround(v) != std::lround(c.threshold)) return false;
                break;
            case AnimConditionMode::NotEqual:
                if (std::lround(v) == std::lround(c.threshold)) return false;
                break;
        }
    }
    return true;
}

bool Animator::exitReached(const AnimTransition& t, double from, double to, int state) const {
    if (!t.hasExitTime) return true;
    const double exit = t.exitTime;
    if (ctrl_->states[state].loop && exit < 1) {
        // On every pass: the point exit + k was crossed during this step.
        double k = std::floor(to - exit);
        double at = k + exit;
        return k >= 0 && at > from && at <= to;
    }
    // Compared with the unwrapped time, so an exit time of 2 on a looping state waits for two full
    // passes. Once reached it stays true, and conditions may be met later.
    return to >= exit;
}

void Animator::startTransition(const AnimTransition& t) {
    // Triggers are cleared only here, once the transition is certain, so one that failed its other
    // tests leaves them set for a later step.
    for (auto& c : t.conditions) {
        int i = ctrl_->findParameter(c.parameter);
        if (i >= 0 && params_[i].type == AnimParamType::Trigger) params_[i].value = 0;
    }
    enter(ctrl_->findState(t.to), t.offset, t.duration);
}

bool Animator::tryTransitions(double from, double to) {
    const int cur = current_.state;
    if (cur < 0) return false;
    const std::string& curName = ctrl_->states[cur].name;
    // "Any" transitions first, then the current state's own, each in authored order.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& t : ctrl_->transitions) {
            const bool any = t.from.empty() || t.from == "Any";
            // Pass 0 takes only the "Any" transitions, pass 1 only the rest.
            if (any != (pass == 0)) continue;
            if (!any && t.from != curName) continue;
            const int dest = ctrl_->findState(t.to);
            if (dest < 0) continue;
            // The flag matters for "Any" transitions alone; a state's own transition to itself is
            // let through.
            if (any && dest == cur && !t.canTransitionToSelf) continue;
            if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
            if (!conditionsHold(t)) continue;
            if (!exitReached(t, from, to, cur)) continue;
            startTransition(t);
            // The first match ends the search, so authored order is priority and a step takes at
            // most one transition.
            return true;
        }
    return false;
}

// ------------------------------------------------------------------------ step

void Animator::step(float dt) {
    if (ensureReady() && current_.state >= 0) {
        // Read after ensureReady(), which may itself raise the serial.
        const long serial = stateSerial_;
        double from = current_.time;
        bool fresh = current_.fresh;
        advance(current_, dt);
        // Cleared before the events run: a handler that calls play() installs a new current_ whose
        // own flag must survive.
        current_.fresh = false;
        fireEvents(current_.state, from, current_.time, fresh, serial);
        double exitFrom = from, exitTo = current_.time;
        // A handler may have changed state, and the new one must not be advanced by a step that
        // began before it.
        if (fade_.active && stateSerial_ == serial) {
            double f2 = fade_.to.time;
            bool fresh2 = fade_.to.fresh;
            advance(fade_.to, dt);
            fade_.to.fresh = false;
            fireEvents(fade_.to.state, f2, fade_.to.time, fresh2, serial);
            if (stateSerial_ == serial) {
                fade_.elapsed += std::max(dt, 0.0f);
                if (fade_.elapsed >= fade_.duration) {
                    current_ = fade_.to;
                    fade_ = {};
                    // The destination is now the current state, so exit times are judged on the
                    // stretch it covered in this step.
                    exitFrom = f2;
                    exitTo = current_.time;
                }
            }
        }
        // Transitions wait until a fade has ended. One taken here shows in the sample below,
        // though a new fade still has weight 0.
        if (!fade_.active && stateSerial_ == serial) tryTransitions(exitFrom, exitTo);
        sample();
    }
    if (ikPass) {
        // Only weights are cleared; a goal keeps its position and rotation, but has no effect
        // until a listener weights it again.
        for (auto& g : goals_) g.positionWeight = g.rotationWeight = 0;
        ikPassSignal.raise(0);
        solveIK();
    }
}

void Animator::sample() {
    mixer_.begin();
    // Share of the destination: 0.1 s into a 0.4 s fade gives 0.25, leaving 0.75 for the source.
    const float w =
        fade_.active ? std::clamp(fade_.duration > 0 ? fade_.elapsed / fade_.duration : 1.0f, 0.0f, 1.0f) : 0.0f;
    auto addState = [&](const Playing& p, float weight) {
        if (p.state < 0 || weight <= 0) return;
        const bool loop = ctrl_->states[p.state].loop;
        double n = p.time;
        // A looping state wraps, so 2.25 samples at 0.25; any other holds its last pose once past
        // 1.
        double local = loop ? n - std::floor(n) : std::min(n, 1.0);
        blendWeights(p.state, scratch_);
        for (const auto& [c, cw] : scratch_) {
            const AnimClip& clip = ctrl_->clips[c];
            // Each clip is read at the same fraction of its own length, which keeps blended clips
            // in phase: at 0.5, a 1 s clip is read at 0.5 s and a 2 s clip at 1 s.
            mixer_.add(c, clip, object(), static_cast<float>(local * clip.duration()), weight * cw);
        }
    };
    addState(current_, 1 - w);
    if (fade_.active) addState(fade_.to, w);
    mixer_.apply();
}

void Animator::solveIK() {
    // The order must match the values of IKGoal, which index goals_.
    const IkLimb* limbs[4] = {&leftLeg, &rightLeg, &leftArm, &rightArm};
    for (int i = 0; i < 4; ++i) {
        const Goal& g = goals_[i];
        if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
        SceneObject* up = limbs[i]->upper.get();
        SceneObject* mid = limbs[i]->middle.get();
        SceneObject* end = limbs[i]->end.get();
        if (!up || !mid || !end) continue;
        if (g.positionWeight > 0) {
            // Knees bend forward and elbows back when the limb is straight.
            Vec3 pole = transform().forward() * (i < 2 ? 1.0f : -1.0f);
            // With a hint, the pole is the direction from the upper joint to the hint object
            // instead.
            if (SceneObject* h = limbs[i]->hint.get()) pole = h->transform().position() - up->transform().position();
            solveTwoBoneIK(up->transform(), mid->transform(), end->transform(), g.position, g.positionWeight, pole);
        }
        // Runs after the position solve, which moves the bones above the end, so the rotation goal
        // has the last word on the end bone.
        if (g.rotationWeight > 0)
            end->transform().setRotation(slerp(end->transform().rotation(), g.rotation, g.rotationWeight));
    }
}

}  // namespace puff

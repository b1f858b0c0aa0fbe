/*
 * Keeps a tree of placements whose world values are worked out only when read, and passes
 * activity, attachment, delayed calls and routines on to the scene. A change to a local value
 * marks the subtree stale; the next read rebuilds what it needs, parents first, and stores it.
 * Re-parenting and the active flag share one path, refreshActive, which settles the flag for
 * prototypes itself and hands objects of a scene to it. Behaviour calls do nothing on a prototype,
 * except that a routine given to one is destroyed unrun.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/assert.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/value_type.h"

namespace puff {

// ---------------------------------------------------------------- Transform

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk begins at this transform itself, so setParent's check also refuses an object as its
    // own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

namespace {
// One counter shared by every scene and template; setParent bumps it.
std::uint64_t g_hierarchyVersion = 1;
}

std::uint64_t Transform::hierarchyVersion() { return g_hierarchyVersion; }

void Transform::markDirty() {
    if (allDirty()) return;
    // All three flags drop together, whichever value changed, because the early stop above needs
    // all of them set.
    dirty_ = true;
    rotDirty_ = true;
    scaleDirty_ = true;
    versionRead_ = false;
    ++version_;
    for (auto* c : children_) c->markDirty();
}

void Transform::noteVersionRead() const {
    versionRead_ = true;
    // The ancestors that still count as wholly dropped must not stop the next change before
    // it reaches this transform.
    for (const Transform* p = parent_; p && p->allDirty(); p = p->parent_) p->versionRead_ = true;
}

namespace {
// The very same bits (not only equal: -0 and +0 stay apart), so what is derived stays the same.
template <class T>
bool sameBits(const T& a, const T& b) {
    // A NaN with the same bits counts as unchanged, where == would report a change on every write.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// A value written again as it was changes nothing: nothing below is told (the animation and
// the puppet write many values as they stand, and the subtrees below keep their caches).
void Transform::setLocalPosition(const Vec3& p) {
    if (sameBits(p, localPos_)) return;
    localPos_ = p;
    markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
    // Normalized before the comparison because the stored value is: (2, 0, 0, 0) becomes (1, 0, 0,
    // 0) and leaves an unrotated transform untouched.
    const Quat n = glm::normalize(q);
    if (sameBits(n, localRot_)) return;
    localRot_ = n;
    markDirty();
}
void Transform::setLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    const Quat n = glm::normalize(q);
    if (sameBits(p, localPos_) && sameBits(n, localRot_)) return;
    localPos_ = p;
    localRot_ = n;
    markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    markDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        // Translation * rotation * scale, written out: the rotation's columns scaled, then the position.
        Mat4 local = glm::mat4_cast(localRot_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vec4(localPos_, 1);
        // The recursion refreshes stale ancestors first, so a current matrix here means current
        // ones all the way up; markDirty's early stop relies on that. A child at x = 1 under an
        // unrotated root at x = 10 with scale 2 lands at x = 12.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

// Needs a non-zero scale on every axis up the chain, or the matrix has no inverse.
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }
Quat Transform::rotation() const {
    // Kept until the next change here or above: bone chains ask for it many times a frame.
    if (rotDirty_) {
        // Built from the quaternions, not the matrix, so scale can't distort it; normalizing at
        // each level keeps rounding errors from growing down a long chain.
        worldRot_ = parent_ ? glm::normalize(parent_->rotation() * localRot_) : localRot_;
        rotDirty_ = false;
    }
    return worldRot_;
}
Vec3 Transform::lossyScale() const {
    if (scaleDirty_) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        scaleDirty_ = false;
    }
    return worldScale_;
}

// Has no unchanged-value test, unlike the local setters: the subtree is marked even when the
// object already stood there.
void Transform::setPosition(const Vec3& p) {
    if (parent_) localPos_ = Vec3(parent_->worldToLocal() * Vec4(p, 1));
    else localPos_ = p;
    markDirty();
}
void Transform::setRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's is undone from the left: under a parent
    // turned 90 degrees about Y, a wanted 120 about Y stores 30.
    localRot_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    markDirty();
}
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    // As setPosition then setRotation, with the children told once.
    if (parent_) {
        localPos_ = Vec3(parent_->worldToLocal() * Vec4(p, 1));
        localRot_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPos_ = p;
        localRot_ = glm::normalize(q);
    }
    markDirty();
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::setParent(Transform* p, bool keepWorld) {
    if (p == parent_) return;
    // Both checks come before any write, so a refused call leaves the tree as it was.
    PUFF_CHECK_OR_RETURN(!p || !p->isChildOf(*this),
                         "cannot parent '" + owner_->name + "' under its own descendant '" + p->object().name + "'");
    PUFF_CHECK_OR_RETURN(!p || p->object().scene() == owner_->scene(),
                         "cannot parent '" + owner_->name + "' under an object of another scene");
    // Read while the old parent is still linked. The reads also fill this transform's caches, so
    // markDirty below can't stop early and the whole subtree learns of the move.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    ++g_hierarchyVersion;
    if (keepWorld) {
        if (p) {
            Vec3 ps = p->lossyScale();
            // World scale 6 under a parent of scale 2 stores 3. An axis the parent flattens to 0
            // can't be restored, so it gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
            localRot_ = glm::normalize(glm::inverse(p->rotation()) * wr);
            dirty_ = true;
            localPos_ = Vec3(p->worldToLocal() * Vec4(wp, 1));
        } else {
            localPos_ = wp;
            localRot_ = wr;
            localScale_ = ws;
        }
    }
    // Must precede refreshActive, whose steps may read the new world placement. A root counts as
    // having an active parent.
    markDirty();
    owner_->refreshActive(p ? p->object().activeInHierarchy() : true);
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene), transform_(*this) {}

SceneObject::~SceneObject() {
    // Components go first, while the object is still whole.
    components_.clear();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = transform_.parent() ? transform_.parent()->object().activeInHierarchy() : true;
    refreshActive(parentActive);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Stops the walk where nothing changes: a child whose own flag is off stays inactive when its
    // parent wakes, and so does all below it.
    if (now == activeInHierarchy_) return;
    if (!scene_) {
        activeInHierarchy_ = now;
        for (auto* c : transform_.children()) c->object().refreshActive(now);
        return;
    }
    scene_->changeActive(*this, now);
}

// The mark sits on the root of the moment and is looked up there again on each query, so
// re-parenting under another root makes that root's mark the one that counts.
void SceneObject::surviveReload() {
    Transform& r = transform_.root();
    r.object().survivor_ = true;
}

bool SceneObject::survivesReload() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->object().survivor_;
}

Component& SceneObject::addByType(const TypeInfo& type) {
    auto c = type.create();
    // Taken before the move empties the pointer; it stays valid if the list grows, since the
    // component itself doesn't move.
    Component& ref = *c;
    attach(std::move(c));
    return ref;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    // Owner and list entry are set before the scene hears of the component, because its steps may
    // call object() or look it up by type.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (scene_) scene_->onComponentAttached(ref);
}

// ---------------------------------------------------------------- Component

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    // Written before the scene is told, so a hook that reads enabled() sees the new value, and one
    // that sets the same value again returns at once.
    enabled_ = e;
    // Before it is created (also before it is attached) only the flag changes.
    if (created_)
        if (Scene* s = object_->scene()) s->onEnabledChanged(*this);
}

PUFF_DEFINE(Component, void)
PUFF_DEFINE(Behaviour, Component)

// ---------------------------------------------------------------- Behaviour

void Behaviour::invoke(std::string_view op, float delay, Arg arg) {
    if (!scene()) return;
    PUFF_CHECK_OR_RETURN(typeInfo().findOperation(op),
                         "invoke: " + typeInfo().name + " has no operation '" + std::string(op) + "'");
    // The name is copied because the caller's text may be gone when the call falls due. A negative
    // delay counts as 0: at time 12, a delay of -3 is due at 12.
    scene()->addDelayed(*this, std::string(op), Time::time() + std::max(0.0f, delay), std::move(arg));
}

void Behaviour::cancelInvoke(std::string_view op) {
    if (scene()) scene()->cancelDelayed(*this, op);
}
void Behaviour::cancelAllInvokes() {
    if (scene()) scene()->cancelDelayed(*this, {});
}
bool Behaviour::isInvoking(std::string_view op) const { return scene() && scene()->hasDelayed(*this, op); }

void Behaviour::startRoutine(Routine r) {
    // From here this function owns the routine and must either destroy it or hand it to the scene.
    auto h = r.release();
    if (!h) return;
    if (!scene() || !created() || !object().activeInHierarchy() || object().destroying()) {
        // A routine can't start on an inactive object; it simply never runs. (A disabled
        // behaviour may start one: disabling does not end routines either.)
        h.destroy();
        return;
    }
    scene()->addRoutine(*this, h);
}

void Behaviour::stopAllRoutines() {
    if (scene()) scene()->killRoutinesOf(*this);
}

// Goes through the scene of the object given, not this behaviour's; a prototype is left alone.
void Behaviour::destroyObject(SceneObject& o, float delay) {
    if (o.scene()) o.scene()->destroy(o, delay);
}

}  // namespace puff

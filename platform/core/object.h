// Scene objects, transforms, components and behaviours.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/schema.h"

namespace puff {

class Scene;
class SceneObject;
class Component;
class Behaviour;
struct Contact;
class Collider;

template <class T>
T* componentAs(Component* c);

// Position, rotation and scale relative to the parent; world values are derived and cached
// until something here or above changes. Y up, +Z forward, +X right; distances in metres.
// Every object has exactly one, for its whole life.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    // i must be below childCount() (checked in checking builds).
    Transform* child(std::size_t i) const {
        PUFF_ASSERT(i < children_.size(), "child index out of range");
        return children_[i];
    }
    // This transform is `ancestor` or lies below it.
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    // keepWorld: the world placement stays as it was; otherwise the local values stay.
    void setParent(Transform* parent, bool keepWorld = true);

    const Vec3& localPosition() const { return localPos_; }
    const Quat& localRotation() const { return localRot_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    // Both at once: the children are told once.
    void setLocalPositionAndRotation(const Vec3& p, const Quat& q);
    void setLocalScale(const Vec3& s);
    void setLocalEulerDeg(const Vec3& e) { setLocalRotation(fromEulerDeg(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    Vec3 transformPoint(const Vec3& p) const;
    Vec3 inverseTransformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 inverseTransformDirection(const Vec3& d) const;

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    // Bumped whenever this transform's world placement may have changed (parents included).
    std::uint64_t version() const { return version_; }
    // Bumped by every re-parenting anywhere: what hangs under what may have changed.
    static std::uint64_t hierarchyVersion();

private:
    friend class SceneObject;
    friend class Scene;
    void markDirty();
    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_{0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRot_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable bool dirty_ = true;
    mutable bool rotDirty_ = true;
    mutable bool scaleDirty_ = true;
    std::uint64_t version_ = 1;
};

class SceneObject final : public Object {
public:
    SceneObject(Scene* scene, std::string name);
    ~SceneObject() override;

    std::string name;
    int layer = 0;  // 0-31; the physics layers name them

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Destruction was asked for (it happens at the end of the frame).
    bool destroying() const { return destroying_; }
    bool isPrototype() const { return scene_ == nullptr; }
    // The whole hierarchy of this root object outlives scene reloads.
    void surviveReload();
    bool survivesReload() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void getAll(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    }
    // On this object or the nearest ancestor.
    template <class T>
    T* getInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->object().get<T>()) return c;
        return nullptr;
    }
    // On this object or the first descendant (depth first); inactive ones only when asked.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isPrototype()) return nullptr;
        if (auto* c = get<T>()) return c;
        for (auto* ch : transform_.children())
            if (includeInactive || ch->object().activeSelf())
                if (auto* c = ch->object().getInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        // In a scene an object under an inactive ancestor is inactive too, whatever its own flag.
        if (!includeInactive && !(isPrototype() ? activeSelf_ : activeInHierarchy_)) return;
        getAll(out);
        for (auto* ch : transform_.children()) ch->object().getAllInChildren(out, includeInactive);
    }

    // Adds a component at run time; on an active object its creation and enable steps run
    // before this returns and its start step before its next tick.
    template <class T>
    T& add() {
        auto* c = new T();
        attach(std::unique_ptr<Component>(c));
        return *c;
    }
    Component& addByType(const TypeInfo& type);
    void attach(std::unique_ptr<Component> c);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void refreshActive(bool parentActive);
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool survivor_ = false;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual const TypeInfo& typeInfo() const = 0;
    using PuffDescribedType = Component;
    static const TypeInfo& staticType();
    static void describe(Schema<Component>&) {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Scene* scene() const { return object_->scene(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && !object_->destroying(); }
    bool created() const { return created_; }
    bool started() const { return started_; }

    // Lifecycle hooks.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onDestroy() {}
    // Called on the copy after a live object or template was copied field by field, for
    // state that is not an authored field.
    virtual void onCopied(const Component& /*source*/) {}

    template <class T>
    T* get() const { return object_->get<T>(); }

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableState_ = false;  // onEnable ran and onDisable has not
    bool startQueued_ = false;
};

// Game behaviours: components that get ticks, contacts, delayed calls and routines.
class Behaviour : public Component {
public:
    using PuffDescribedType = Behaviour;
    static const TypeInfo& staticType();
    static void describe(Schema<Behaviour>&) {}

    // The defaults do nothing and tell the scene so, which then stops calling them on this
    // behaviour: an override replaces them and never calls them.
    virtual void onPhysicsTick() { idleHooks_ |= kIdlePhysicsTick; }
    virtual void onFrame() { idleHooks_ |= kIdleFrame; }
    virtual void onLateFrame() { idleHooks_ |= kIdleLateFrame; }
    virtual void onContactBegin(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // Calls the named operation of this behaviour after `delay` seconds of game time.
    void invoke(std::string_view operation, float delay, Arg arg = {});
    void cancelInvoke(std::string_view operation);
    void cancelAllInvokes();
    bool isInvoking(std::string_view operation) const;

    // Starts a routine; it runs at once up to its first wait.
    void startRoutine(Routine r);
    void stopAllRoutines();
    int runningRoutines() const { return routines_; }

    // Destroys the object `delay` seconds of game time from now (0: at the end of the frame).
    void destroyObject(SceneObject& o, float delay = 0);

private:
    friend class Scene;
    static constexpr std::uint8_t kIdlePhysicsTick = 1, kIdleFrame = 2, kIdleLateFrame = 4;
    int routines_ = 0;
    std::uint8_t idleHooks_ = 0;  // the ticks found not overridden
};

template <class T>
T* componentAs(Component* c) {
    if (!c) return nullptr;
    if constexpr (std::is_base_of_v<Component, T> && requires { T::staticType(); }) {
        static_assert(std::is_same_v<typename T::PuffDescribedType, T>,
                      "a component type looked up by type needs its own PUFF_TYPE");
        static const TypeInfo& want = T::staticType();
        const TypeInfo& have = c->typeInfo();
        T* found = nullptr;
        if constexpr (std::is_final_v<T>) found = &have == &want ? static_cast<T*>(c) : nullptr;
        else found = have.isA(want) ? static_cast<T*>(c) : nullptr;
        PUFF_ASSERT(found == dynamic_cast<T*>(c), "a type's schema does not name its C++ base (PUFF_DEFINE)");
        return found;
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace puff

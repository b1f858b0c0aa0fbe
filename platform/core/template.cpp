/*
 * Owns trees of prototype objects and copies object trees. Copying takes three passes: copyObject
 * builds all objects with fresh components and records which copy belongs to which source,
 * copyForest then assigns the fields and redirects references through that record, and last each
 * copied component gets onCopied. The passes must stay apart, because a field may refer to an
 * object or component that is built later than its own.
 */
#include "platform/core/template.h"

#include <unordered_map>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace puff {

Template::Template(std::string path) : path_(std::move(path)) {}

// Frees the objects last to first, so a child made after its parent goes before it; the vector's
// own destructor promises no order.
Template::~Template() {
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
}

// The returned reference stays valid while more objects are added, because the vector holds
// pointers and the objects themselves do not move.
SceneObject& Template::makeObject(std::string name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(nullptr, std::move(name)));
    SceneObject& o = *objects_.back();
    if (parent) o.transform().setParent(&parent->transform(), false);
    return o;
}

// Appends, so the adopted root becomes root() only if the template was empty before.
void Template::adoptTree(std::vector<std::unique_ptr<SceneObject>> objects) {
    for (auto& o : objects) objects_.push_back(std::move(o));
}

namespace {

using Remap = std::unordered_map<const Object*, Object*>;

// Every field of a type, base fields first, listed once per type: a type's schema is made
// once and never changes, and copies ask for the same few types over and over.
const std::vector<const FieldInfo*>& fieldsOf(const TypeInfo& info) {
    // Adding a type must not disturb lists already handed out: remapValue loops over one struct's
    // list while a nested struct may insert its own. An unordered_map keeps references to its
    // elements valid through a rehash.
    static std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> lists;
    auto [it, fresh] = lists.try_emplace(&info);
    if (fresh) info.allFields(it->second);
    return it->second;
}

// Rewrites the copied value in place, going down through lists and structs. Kinds that hold no
// references reach the default and stay as they were copied.
void remapValue(const ValueType& type, void* value, const Remap& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            Object* o = type.refGet(value);
            if (!o) return;
            auto it = map.find(o);
            if (it != map.end()) type.refSet(value, it->second);
            return;
        }
        case FieldKind::List: {
            std::size_t n = type.listSize(value);
            for (std::size_t i = 0; i < n; ++i) remapValue(*type.element, type.listAt(value, i), map);
            return;
        }
        case FieldKind::Struct: {
            for (auto* f : fieldsOf(*type.structInfo())) remapValue(*f->type, f->address(value), map);
            return;
        }
        case FieldKind::Event: {
            auto* ev = static_cast<Event*>(value);
            for (auto& c : ev->persistent) {
                Object* o = c.target.get();
                if (!o) continue;
                auto it = map.find(o);
                if (it != map.end()) c.target = Ref<Object>(it->second);
            }
            return;
        }
        default: return;
    }
}

struct Pair {
    const Component* src;
    Component* dst;
};

// Depth first: an object enters `out` before its children, so each tree's root comes first. Fields
// are not copied here; `pairs` lists the components whose fields are still to be filled in.
void copyObject(const SceneObject& src, SceneObject* parentCopy, Scene* scene,
                std::vector<std::unique_ptr<SceneObject>>& out, Remap& map, std::vector<Pair>& pairs) {
    auto o = std::make_unique<SceneObject>(scene, src.name);
    SceneObject* dst = o.get();
    out.push_back(std::move(o));
    map[&src] = dst;
    dst->layer = src.layer;
    dst->setActive(src.activeSelf());
    Transform& t = dst->transform();
    if (parentCopy) t.setParent(&parentCopy->transform(), false);
    // Set after the parent, so that the source's local values are the ones that remain.
    t.setLocalPosition(src.transform().localPosition());
    t.setLocalRotation(src.transform().localRotation());
    t.setLocalScale(src.transform().localScale());
    for (auto& c : src.components()) {
        const TypeInfo& info = c->typeInfo();
        // A component that cannot be created is left out and gets no map entry, so references to
        // it keep pointing at the source's component.
        if (!info.create) {
            log::error("cannot copy component of type " + info.name + " on '" + src.name + "'");
            continue;
        }
        std::unique_ptr<Component> copy = info.create();
        copy->setEnabled(c->enabled());
        // Must come before attach, as `copy` is null once it has been moved from.
        map[c.get()] = copy.get();
        pairs.push_back({c.get(), copy.get()});
        dst->attach(std::move(copy));
    }
    for (auto* ch : src.transform().children()) copyObject(ch->object(), dst, scene, out, map, pairs);
}

// Objects and components under `o`, itself included.
void countTree(const SceneObject& o, std::size_t& objects, std::size_t& components) {
    ++objects;
    // May exceed the number of pairs, since components that cannot be created are counted too; the
    // sizes are only used to reserve space.
    components += o.components().size();
    for (auto* ch : o.transform().children()) countTree(ch->object(), objects, components);
}

}  // namespace

std::vector<SceneObject*> Template::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

std::vector<std::unique_ptr<SceneObject>> copyTree(const SceneObject& source, Scene* scene) {
    std::vector<SceneObject*> roots;
    (void)scene;
    return copyForest({const_cast<SceneObject*>(&source)}, roots);
}

// The source trees should not overlap: an object reached twice is copied twice, and the map keeps
// only the later copy, so references from both copies lead there.
std::vector<std::unique_ptr<SceneObject>> copyForest(const std::vector<SceneObject*>& sources,
                                                     std::vector<SceneObject*>& rootsOut) {
    std::vector<std::unique_ptr<SceneObject>> out;
    Remap map;
    std::vector<Pair> pairs;
    // Sized once: the map would otherwise grow and rehash a few times on every large copy.
    std::size_t objects = 0, components = 0;
    for (auto* source : sources) countTree(*source, objects, components);
    out.reserve(objects);
    pairs.reserve(components);
    map.reserve(objects + components);
    // Built detached from the scene so that attaching components runs no step.
    for (auto* source : sources) {
        // The index at which this tree's root will land. With trees of 3 and 2 objects the roots
        // are at 0 and 3.
        std::size_t first = out.size();
        copyObject(*source, nullptr, nullptr, out, map, pairs);
        rootsOut.push_back(out[first].get());
    }
    for (auto& p : pairs) {
        for (auto* f : fieldsOf(p.src->typeInfo())) {
            void* d = f->address(static_cast<void*>(p.dst));
            const void* s = f->address(const_cast<void*>(static_cast<const void*>(p.src)));
            // Plain assignment leaves references at the source's targets, and remapValue then
            // redirects those with a copy. In the other order the assignment would undo the
            // remapping.
            f->type->copy(d, s);
            remapValue(*f->type, d, map);
        }
    }
    // A loop of its own, so that onCopied finds the fields of every copied component already
    // filled in, not just its own.
    for (auto& p : pairs) p.dst->onCopied(*p.src);
    return out;
}

}  // namespace puff

/*
 * Folds a scene into one 64-bit number. A Hasher first numbers the live objects and components;
 * stateHash then feeds it each object in scene order, and the fields of its components go through
 * their type descriptions down to pod, text and bytes. All of these update one running value, so
 * the order of the calls is part of the result. References are written as the numbers from the
 * first pass, which is why the numbering must be complete before the first object is hashed.
 */
#include "platform/core/state_hash.h"

#include <string>
#include <unordered_map>

#include "platform/core/event.h"
#include "platform/core/scene.h"
#include "platform/core/template.h"

namespace puff {
namespace {

// FNV-1a over the bytes fed in.
class Hasher {
public:
    // Numbers start at 1 because target writes 0 for a null reference. An object comes just before
    // its components: a first object with two components takes 1, 2 and 3, and the next object
    // takes 4. Empty slots use up no number.
    explicit Hasher(const Scene& scene) {
        std::uint64_t next = 1;
        for (auto& o : scene.objects()) {
            if (!o) continue;
            ids_[o.get()] = next++;
            for (auto& c : o->components()) ids_[c.get()] = next++;
        }
    }

    std::uint64_t value() const { return h_; }

    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            // Xor first, then multiply: the other order is FNV-1 and gives different values. The
            // product wraps at 64 bits.
            h_ ^= b[i];
            h_ *= 1099511628211ull;
        }
    }
    // Hashes the raw memory of the value, so T must have no padding. Values that compare equal but
    // differ in bits, such as 0.0f and -0.0f, hash differently.
    template <class T>
    void pod(const T& v) {
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        // The length goes first to keep neighbouring strings apart: "ab", "c" and "a", "bc" would
        // otherwise feed the same bytes.
        pod(static_cast<std::uint64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    // Targets inside the scene by their position; others (prototypes, dead) by what is left.
    void target(const Object* o) {
        if (!o) return pod(std::uint64_t{0});
        auto it = ids_.find(o);
        if (it != ids_.end()) return pod(it->second);
        // All ones marks a target that has no number. Only the name after it tells such targets
        // apart, so two of the same name hash alike.
        pod(~std::uint64_t{0});
        if (auto* so = dynamic_cast<const SceneObject*>(o)) text(so->name);
        else if (auto* c = dynamic_cast<const Component*>(o)) text(c->typeInfo().name);
    }
    void arg(const Arg& a) {
        // The index of the held alternative goes first, so an int and a float with the same bits
        // hash differently.
        pod(static_cast<std::uint32_t>(a.value.index()));
        if (auto* b = std::get_if<bool>(&a.value)) pod(static_cast<std::uint8_t>(*b));
        else if (auto* i = std::get_if<int>(&a.value)) pod(*i);
        else if (auto* f = std::get_if<float>(&a.value)) pod(*f);
        else if (auto* s = std::get_if<std::string>(&a.value)) text(*s);
        else if (auto* r = std::get_if<Ref<Object>>(&a.value)) target(r->get());
    }

    void field(const ValueType& type, const void* v) {
        switch (type.kind) {
            case FieldKind::Bool: return pod(static_cast<std::uint8_t>(*static_cast<const bool*>(v)));
            case FieldKind::Int: return pod(*static_cast<const std::int32_t*>(v));
            case FieldKind::Float: return pod(*static_cast<const float*>(v));
            case FieldKind::String: return text(*static_cast<const std::string*>(v));
            case FieldKind::Vec2: return pod(*static_cast<const Vec2*>(v));
            case FieldKind::Vec3: return pod(*static_cast<const Vec3*>(v));
            case FieldKind::Vec4: return pod(*static_cast<const Vec4*>(v));
            case FieldKind::Color: {
                auto& c = *static_cast<const Color*>(v);
                return pod(c.vec());
            }
            case FieldKind::Quat: return pod(*static_cast<const Quat*>(v));
            case FieldKind::Curve: {
                auto& c = *static_cast<const AnimCurve*>(v);
                pod(static_cast<std::int32_t>(c.preWrap));
                pod(static_cast<std::int32_t>(c.postWrap));
                pod(static_cast<std::uint64_t>(c.keys.size()));
                for (auto& k : c.keys) pod(Vec4(k.time, k.value, k.inTangent, k.outTangent));
                return;
            }
            case FieldKind::Gradient: {
                auto& g = *static_cast<const Gradient*>(v);
                pod(static_cast<std::uint64_t>(g.keys.size()));
                for (auto& k : g.keys) {
                    pod(k.time);
                    pod(k.color.vec());
                }
                return;
            }
            case FieldKind::TemplateAsset: {
                auto& t = *static_cast<const TemplateRef*>(v);
                // A template counts by its path, not its contents, and a null reference hashes
                // like an empty path.
                return text(t ? t->path() : std::string());
            }
            case FieldKind::Event: {
                auto& e = *static_cast<const Event*>(v);
                pod(static_cast<std::uint64_t>(e.persistent.size()));
                for (auto& c : e.persistent) {
                    target(c.target.get());
                    text(c.call);
                    arg(c.arg);
                }
                return;
            }
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef: return target(type.refGet(v));
            case FieldKind::List: {
                // listAt takes a mutable pointer, hence the cast; the elements are only read here.
                void* list = const_cast<void*>(v);
                std::size_t n = type.listSize(v);
                // The count keeps adjacent lists apart: [1], [2, 3] and [1, 2], [3] hold the same
                // elements in the same order.
                pod(static_cast<std::uint64_t>(n));
                for (std::size_t i = 0; i < n; ++i) field(*type.element, type.listAt(list, i));
                return;
            }
            case FieldKind::Struct: {
                std::vector<const FieldInfo*> fields;
                type.structInfo()->allFields(fields);
                for (auto* f : fields) field(*f->type, f->address(const_cast<void*>(v)));
                return;
            }
        }
    }

    void object(const SceneObject& o) {
        text(o.name);
        pod(static_cast<std::int32_t>(o.layer));
        // Three flags share one byte: an object that is active itself and in the hierarchy and is
        // not being destroyed gives 1 | 2 = 3.
        pod(static_cast<std::uint8_t>(o.activeSelf() | (o.activeInHierarchy() << 1) | (o.destroying() << 2)));
        const Transform* parent = o.transform().parent();
        target(parent ? &parent->object() : nullptr);
        pod(o.transform().localToWorld());
        for (auto& c : o.components()) {
            const TypeInfo& info = c->typeInfo();
            text(info.name);
            pod(static_cast<std::uint8_t>(c->enabled()));
            std::vector<const FieldInfo*> fields;
            info.allFields(fields);
            // Field addresses are computed from the Component pointer turned into void*, the same
            // base that copyForest uses.
            void* self = static_cast<void*>(const_cast<Component*>(c.get()));
            for (auto* f : fields) field(*f->type, f->address(self));
        }
    }

private:
    std::unordered_map<const Object*, std::uint64_t> ids_;
    std::uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

std::uint64_t stateHash(const Scene& scene) {
    Hasher h(scene);
    // Goes through the slots in the order the constructor numbered them and skips the same empty
    // ones, so empty slots leave no mark on the hash.
    for (auto& o : scene.objects())
        if (o) h.object(*o);
    return h.value();
}

}  // namespace puff

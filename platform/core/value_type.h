// valueTypeOf<T>(): the type-erased description of every C++ type an authored field can
// have. Included by the .cpp files that describe their types' schemas (it pulls in events
// and templates, which schema.h leaves out).
//
// The value types, and how a data file writes each (JSON):
//   bool                    true / false
//   int, 32-bit enums       an integer (a float with no fraction is accepted); enums by value
//   float                   a number
//   std::string             a string
//   Vec2, Vec3, Vec4        [x, y], [x, y, z], [x, y, z, w]
//   Color                   "#RRGGBB", "#RRGGBBAA", or [r, g, b] / [r, g, b, a] in 0..1
//   Quat                    Euler angles in degrees, [x, y, z], applied Z, then X, then Y
//   AnimCurve               a list of [time, value(, inTangent, outTangent)] keys, or
//                           {"keys": [...], "pre": wrap, "post": wrap}, wrap being "clamp",
//                           "loop" or "pingpong"
//   Gradient                a list of [time, colour] keys
//   Ref<SceneObject>        {"ref": id} of an object in the same file, or null
//   Ref<C> (a component)    {"ref": id} of a component in the same file, or of an object (its
//                           first component of type C); {"asset": path} of a template (its
//                           root's component); or null. Ref<I> of an interface works alike.
//   TemplateRef             {"asset": "templates/..."}, or null
//   Event                   a list of {"target": id, "call": "Operation", "arg": value}
//   std::vector<T>          a list of T, for any T here (lists of lists included)
//   a PUFF_STRUCT type      an object of its fields by name
// Any other type is a compile error at Schema::field.
//
// Copying (instantiate, templates) assigns every field; references, event targets and
// references nested in lists and structs that point inside the copied tree are remapped to
// the copies, the others are kept as they are. An Event copies its authored listeners only
// (code listeners belong to the original); a TemplateRef shares the template; a dead
// reference stays empty.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/schema.h"
#include "platform/core/template.h"

namespace puff {
namespace detail {

// ValueType::copy for T: plain assignment.
template <class T>
void copyAssign(void* d, const void* s) {
    *static_cast<T*>(d) = *static_cast<const T*>(s);
}

// The name a reference field reports for its target ("Enemy"; "object" for an interface).
template <class T>
std::string typeLabel() {
    if constexpr (requires { T::staticType(); }) return T::staticType().name;
    else return "object";
}

// Fills a ValueType for T; a static_assert names any type that cannot be a field.
template <class T>
ValueType makeValueType() {
    ValueType v;
    v.copy = &copyAssign<T>;
    if constexpr (std::is_same_v<T, bool>) {
        v.kind = FieldKind::Bool, v.name = "bool";
    } else if constexpr (std::is_enum_v<T>) {
        // Read and written through an int, so the enum must be int-sized.
        static_assert(sizeof(T) == sizeof(int), "authored enums are 32-bit");
        v.kind = FieldKind::Int, v.name = "enum", v.isEnum = true;
    } else if constexpr (std::is_same_v<T, int>) {
        v.kind = FieldKind::Int, v.name = "int";
    } else if constexpr (std::is_same_v<T, float>) {
        v.kind = FieldKind::Float, v.name = "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        v.kind = FieldKind::String, v.name = "string";
    } else if constexpr (std::is_same_v<T, Vec2>) {
        v.kind = FieldKind::Vec2, v.name = "vector2";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        v.kind = FieldKind::Vec3, v.name = "vector3";
    } else if constexpr (std::is_same_v<T, Vec4>) {
        v.kind = FieldKind::Vec4, v.name = "vector4";
    } else if constexpr (std::is_same_v<T, Color>) {
        v.kind = FieldKind::Color, v.name = "colour";
    } else if constexpr (std::is_same_v<T, Quat>) {
        v.kind = FieldKind::Quat, v.name = "rotation";
    } else if constexpr (std::is_same_v<T, AnimCurve>) {
        v.kind = FieldKind::Curve, v.name = "curve";
    } else if constexpr (std::is_same_v<T, Gradient>) {
        v.kind = FieldKind::Gradient, v.name = "gradient";
    } else if constexpr (std::is_same_v<T, Event>) {
        v.kind = FieldKind::Event, v.name = "event";
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        v.kind = FieldKind::TemplateAsset, v.name = "template";
    } else if constexpr (std::is_same_v<T, Ref<SceneObject>>) {
        // Only a scene object fits; refSet refuses anything else (and takes null).
        v.kind = FieldKind::ObjectRef, v.name = "object reference";
        v.refSet = [](void* p, Object* o) {
            auto* so = dynamic_cast<SceneObject*>(o);
            if (o && !so) return false;
            *static_cast<Ref<SceneObject>*>(p) = Ref<SceneObject>(so);
            return true;
        };
        v.refGet = [](const void* p) -> Object* { return static_cast<const Ref<SceneObject>*>(p)->get(); };
    } else if constexpr (IsRef<T>::value) {
        // A component, or an interface a component implements; refSet refuses other types.
        using Target = typename IsRef<T>::Target;
        v.kind = FieldKind::ComponentRef;
        v.name = "component reference";
        v.targetName = [] { return typeLabel<Target>(); };
        v.refSet = [](void* p, Object* o) {
            Target* t = o ? dynamic_cast<Target*>(o) : nullptr;
            if (o && !t) return false;
            *static_cast<Ref<Target>*>(p) = Ref<Target>(t);
            return true;
        };
        v.refGet = [](const void* p) -> Object* {
            Target* t = static_cast<const Ref<Target>*>(p)->get();
            return t ? asObject(t) : nullptr;
        };
    } else if constexpr (IsVector<T>::value) {
        // Elements are described by their own ValueType, so lists nest.
        using E = typename IsVector<T>::Elem;
        v.kind = FieldKind::List;
        v.element = &valueTypeOf<E>();
        v.name = "list of " + v.element->name;
        v.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        v.listResize = [](void* p, std::size_t n) { static_cast<T*>(p)->resize(n); };
        v.listAt = [](void* p, std::size_t i) -> void* {
            PUFF_ASSERT(i < static_cast<T*>(p)->size(), "list index out of range");
            return &(*static_cast<T*>(p))[i];
        };
    } else if constexpr (requires { T::staticType(); }) {
        // A PUFF_STRUCT: its fields come from its own schema.
        v.kind = FieldKind::Struct;
        v.structInfo = [] { return &T::staticType(); };
        v.name = "struct";
    } else {
        static_assert(sizeof(T) == 0, "type cannot be an authored field");
    }
    return v;
}
}  // namespace detail

// One description per type, made on first use and never freed.
template <class T>
const ValueType& valueTypeOf() {
    static const ValueType v = detail::makeValueType<T>();
    return v;
}

}  // namespace puff

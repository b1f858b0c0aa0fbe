// Reflection: one schema per type names its authored fields and its callable operations.
// Data files, authored events, delayed calls by name and animation events all go through it.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/arg.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace puff {

class Component;
class SceneObject;
class Event;
class Template;
struct TypeInfo;
using TemplateRef = std::shared_ptr<Template>;

enum class FieldKind {
    Bool, Int, Float, String, Vec2, Vec3, Vec4, Color, Quat, Curve, Gradient,
    ObjectRef, ComponentRef, TemplateAsset, Event, List, Struct
};

// Describes one C++ type that can be an authored value, with type-erased operations on it.
struct ValueType {
    FieldKind kind{};
    std::string name;                      // for messages: "float", "component reference", "list of int"
    const ValueType* element = nullptr;    // List: the element type
    const TypeInfo* (*structInfo)() = nullptr;  // Struct: the struct's own schema
    // Assigns one value of this type to another (every kind).
    void (*copy)(void* dst, const void* src) = nullptr;
    // References (ObjectRef, ComponentRef): set from an object (false when of the wrong type)
    // and read back the object referred to (live or null).
    bool (*refSet)(void* value, Object* target) = nullptr;
    Object* (*refGet)(const void* value) = nullptr;
    // Lists.
    std::size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    void* (*listAt)(void*, std::size_t) = nullptr;
    bool isEnum = false;
    // The referenced type's name (evaluated lazily: a type may refer to itself).
    std::string (*targetName)() = nullptr;
};

template <class T>
const ValueType& valueTypeOf();

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* self)> address;  // self: the Component* (components) or the struct
};

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const Arg&)> call;  // self: the Component*
};

struct TypeInfo {
    std::string name;                  // the class name, as data files write it in "type"
    const TypeInfo* base = nullptr;    // the described base class, null for roots
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types and structs
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* findField(std::string_view n) const;
    const OperationInfo* findOperation(std::string_view n) const;
    bool isA(const TypeInfo& other) const;
    // Every field, base fields first.
    void allFields(std::vector<const FieldInfo*>& out) const;
};

// The registry of named component types (for data files).
class TypeRegistry {
public:
    static void add(const TypeInfo& info);
    static const TypeInfo* find(std::string_view name);
    static std::vector<const TypeInfo*> all();
};

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Elem = T; };
template <class T>
concept Described = requires { T::staticType(); };
template <class T> std::string refName();
}  // namespace detail

template <class C>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    template <class M>
    Schema& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = &valueTypeOf<M>();
        f.address = [member](void* self) -> void* { return &(cast(self)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    Schema& op(std::string name, void (C::*fn)()) {
        info_.operations.push_back({std::move(name), ArgKind::None, [fn](void* self, const Arg&) { (cast(self)->*fn)(); }});
        return *this;
    }
    template <class A>
    Schema& op(std::string name, void (C::*fn)(A)) {
        using P = std::remove_cvref_t<A>;
        OperationInfo o{std::move(name), ArgKind::None, {}};
        if constexpr (std::is_same_v<P, bool>) {
            o.arg = ArgKind::Bool;
            o.call = [fn](void* s, const Arg& a) { (cast(s)->*fn)(a.asBool()); };
        } else if constexpr (std::is_integral_v<P> || std::is_enum_v<P>) {
            o.arg = ArgKind::Int;
            o.call = [fn](void* s, const Arg& a) { (cast(s)->*fn)(static_cast<P>(a.asInt())); };
        } else if constexpr (std::is_floating_point_v<P>) {
            o.arg = ArgKind::Float;
            o.call = [fn](void* s, const Arg& a) { (cast(s)->*fn)(static_cast<P>(a.asFloat())); };
        } else if constexpr (std::is_same_v<P, std::string>) {
            o.arg = ArgKind::String;
            o.call = [fn](void* s, const Arg& a) { (cast(s)->*fn)(a.asString()); };
        } else if constexpr (std::is_pointer_v<P>) {
            using T = std::remove_pointer_t<P>;
            o.arg = ArgKind::Object;
            o.call = [fn](void* s, const Arg& a) { (cast(s)->*fn)(dynamic_cast<T*>(a.asObject())); };
        } else {
            static_assert(sizeof(P) == 0, "unsupported operation argument");
        }
        info_.operations.push_back(std::move(o));
        return *this;
    }

private:
    static C* cast(void* self) {
        if constexpr (std::is_base_of_v<Component, C>) return static_cast<C*>(static_cast<Component*>(self));
        else return static_cast<C*>(self);
    }
    TypeInfo& info_;
};

// Builds the TypeInfo of C from C::describe(Schema<C>&) once. Base is the described base
// class (or void).
template <class C, class Base>
const TypeInfo& buildTypeInfo(const char* name) {
    static const TypeInfo info = [name] {
        TypeInfo t;
        t.name = name;
        if constexpr (!std::is_void_v<Base>) t.base = &Base::staticType();
        t.isComponent = std::is_base_of_v<Component, C>;
        if constexpr (std::is_base_of_v<Component, C> && !std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            t.create = [] { return std::unique_ptr<Component>(new C()); };
        Schema<C> s(t);
        C::describe(s);
        return t;
    }();
    return info;
}

}  // namespace puff

// In a component's class body: PUFF_TYPE(Class) declares staticType() and the virtual typeInfo().
#define PUFF_TYPE(Class)                             \
public:                                              \
    using PuffDescribedType = Class;                 \
    static const ::puff::TypeInfo& staticType();     \
    const ::puff::TypeInfo& typeInfo() const override { return staticType(); }

// In a serialisable struct's body.
#define PUFF_STRUCT(Class) \
public:                    \
    static const ::puff::TypeInfo& staticType();

// In the .cpp: PUFF_DEFINE(Class, Base) (Base void for roots); Class::describe must exist.
#define PUFF_DEFINE(Class, Base) \
    const ::puff::TypeInfo& Class::staticType() { return ::puff::buildTypeInfo<Class, Base>(#Class); }

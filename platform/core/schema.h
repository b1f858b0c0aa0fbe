// Reflection: one schema per type names its authored fields and its callable operations,
// and that one table serves every place the game reaches a behaviour by name.
//
// A type describes itself once, in its .cpp:
//
//   PUFF_DEFINE(Door, Behaviour)
//   void Door::describe(Schema<Door>& s) {
//       s.field("Speed", &Door::Speed)         // an authored field
//        .field("OnOpened", &Door::OnOpened)   // an authored event (an Event field)
//        .op("Open", &Door::Open)              // an operation, callable by name
//        .op("OpenBy", &Door::OpenBy);         // ... with one argument
//   }
//
// - A field is a member that data sets: a scene or template file writes it by its declared
//   name ("fields": {"Speed": 2}), and copying a live object or template copies it (with
//   references inside the copied tree remapped to the copies). Of a component only its
//   fields and its enabled flag are copied; other state it copies itself in onCopied. What a
//   field may be is listed in value_type.h.
// - An event is a field of type Event: authored listeners, each a target, an operation name
//   and an optional argument ({"target": id, "call": "OpenBy", "arg": 1}). The loader checks
//   the name against the target's schema; raising the event looks it up again and calls it.
// - An operation is a member function with no argument or one bool, integer, enum, float,
//   string or pointer argument. Authored events, delayed calls (Behaviour::invoke("Open",
//   delay)) and animation events (a clip time that calls "BulletGoFlay") all call it through
//   its OperationInfo, with the argument converted to what it takes (see Arg). A delayed
//   call's name is checked when it is made (an unknown one is logged and refused); an
//   animation event calls the operation on every other component of the animator's object
//   that has it. A scene object as an event target has two built-in operations, "SetActive"
//   (bool) and "Destroy" (float: a delay in game seconds).
//
// Names are looked up on the type and then on its described bases, so a derived type answers
// to its bases' fields and operations. TypeInfos are built once, on first use, and never
// freed; the registry below only lists the component types data files may name.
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

// What an authored value is, as data files write it (see value_type.h for the C++ types).
enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,
    Curve,
    Gradient,
    ObjectRef,
    ComponentRef,
    TemplateAsset,
    Event,
    List,
    Struct
};

// Describes one C++ type that can be an authored value, with type-erased operations on it:
// what the loader, the copier and the validator need without knowing the type. Made once per
// type by valueTypeOf<T>() (value_type.h) and never freed.
struct ValueType {
    FieldKind kind{};
    std::string name;                           // for messages: "float", "component reference", "list of int"
    const ValueType* element = nullptr;         // List: the element type
    const TypeInfo* (*structInfo)() = nullptr;  // Struct: the struct's own schema
    // Assigns one value of this type to another (every kind).
    void (*copy)(void* dst, const void* src) = nullptr;
    // References (ObjectRef, ComponentRef): set from an object (false when of the wrong type)
    // and read back the object referred to (live or null).
    bool (*refSet)(void* value, Object* target) = nullptr;
    Object* (*refGet)(const void* value) = nullptr;
    // Lists: the size, a resize (new elements default-made) and the address of one element
    // (the index must be below the size; checked in checking builds).
    std::size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    void* (*listAt)(void*, std::size_t) = nullptr;
    // An enum field: written in data as its integer value.
    bool isEnum = false;
    // The referenced type's name (evaluated lazily: a type may refer to itself).
    std::string (*targetName)() = nullptr;
};

// The ValueType of T; defined in value_type.h, which the .cpp files that describe schemas
// include (it is heavier than this header).
template <class T>
const ValueType& valueTypeOf();

// One authored field: its name in data files, its value type and where it lives in an
// instance.
// How far an authored number may go unless its schema says otherwise (range()): every float
// in a data file is finite and within ±kAuthoredFloatLimit (a million: scene sizes are
// metres and pixels, rates are per second), every int within its 32 bits.
inline constexpr double kAuthoredFloatLimit = 1e6;

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(void* self)> address;  // self: the Component* (components) or the struct
    // The numbers this field takes (ints and floats, and each number of a vector, list or
    // colour inside it); the loader refuses anything outside, naming the bounds.
    double min = -kAuthoredFloatLimit;
    double max = kAuthoredFloatLimit;
    bool ranged = false;  // set by range(): the bounds apply to ints too
};

// The argument an operation takes, from its parameter type: bool; Int for integers and
// enums; Float; String for std::string; Object for a pointer (to a component type or an
// interface), which receives null when the argument names something of another type.
enum class ArgKind { None, Bool, Int, Float, String, Object };

// One operation callable by name. `call` converts the Arg to the parameter type (Arg's own
// conversions: an int argument to a float operation works) and calls the member function on
// `self`; it does not check that self is of the type (callers look the operation up on the
// instance's own TypeInfo).
struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(void* self, const Arg&)> call;  // self: the Component*
};

// The schema of one type: its fields and operations (its own; the base's hang off `base`).
struct TypeInfo {
    std::string name;                // the class name, as data files write it in "type"
    const TypeInfo* base = nullptr;  // the described base class, null for roots
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types and structs
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    // By name, on this type and then up its bases; null when none has it.
    const FieldInfo* findField(std::string_view n) const;
    const OperationInfo* findOperation(std::string_view n) const;
    // This type or one of its described bases is `other`. The base chain follows the Base
    // named in PUFF_DEFINE, which must be the class's nearest described C++ base: component
    // look-ups by type (SceneObject::get) rely on it, and checking builds verify it.
    bool isA(const TypeInfo& other) const;
    // Every field, base fields first.
    void allFields(std::vector<const FieldInfo*>& out) const;
};

// The registry of component types that data files may name in "type". Filled at start-up
// by each library's register function (registerPhysicsTypes, ...), before any file loads.
class TypeRegistry {
public:
    // Adds a type; adding the same one again does nothing, another type of the same name is
    // refused with an error in the log.
    static void add(const TypeInfo& info);
    // By class name; null when no such type was registered.
    static const TypeInfo* find(std::string_view name);
    // Every registered type, in the order they were added.
    static std::vector<const TypeInfo*> all();
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Elem = T;
};
template <class T>
concept Described = requires {
    T::staticType();
};
template <class T>
std::string refName();
}  // namespace detail

// What describe() writes into: declares C's own fields and operations. Calls chain.
template <class C>
class Schema {
public:
    explicit Schema(TypeInfo& info) : info_(info) {}

    // An authored field: `member` of a type valueTypeOf accepts (a compile error otherwise).
    // The name is the JSON key, exactly as written in data files.
    template <class M>
    Schema& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = &valueTypeOf<M>();
        f.address = [member](void* self) -> void* { return &(cast(self)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // Narrows the numbers the field declared last takes to [lo, hi] (an emission rate, a
    // particle count): data outside is refused when the file loads.
    Schema& range(double lo, double hi) {
        info_.fields.back().min = lo;
        info_.fields.back().max = hi;
        info_.fields.back().ranged = true;
        return *this;
    }

    // An operation without an argument (any argument given is ignored).
    Schema& op(std::string name, void (C::*fn)()) {
        info_.operations.push_back(
            {std::move(name), ArgKind::None, [fn](void* self, const Arg&) { (cast(self)->*fn)(); }});
        return *this;
    }
    // An operation with one argument, converted from the Arg as ArgKind describes.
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

// Builds the TypeInfo of C from C::describe(Schema<C>&) once, on first use. Base is the
// nearest described base class (or void). Components that are concrete and default-made get
// a `create`, which is how data files and copies make them.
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

// In a component's class body: PUFF_TYPE(Class) declares staticType() and the virtual
// typeInfo(). Every component class that is looked up by type, named in data or copied needs
// its own: without one a class answers with its base's schema.
#define PUFF_TYPE(Class)                         \
public:                                          \
    using PuffDescribedType = Class;             \
    static const ::puff::TypeInfo& staticType(); \
    const ::puff::TypeInfo& typeInfo() const override { return staticType(); }

// In a serialisable struct's body (a value type with fields, used as a field or list element).
#define PUFF_STRUCT(Class) \
public:                    \
    static const ::puff::TypeInfo& staticType();

// In the .cpp: PUFF_DEFINE(Class, Base) (Base void for roots; else the nearest described
// base class); Class::describe must exist.
#define PUFF_DEFINE(Class, Base) \
    const ::puff::TypeInfo& Class::staticType() { return ::puff::buildTypeInfo<Class, Base>(#Class); }

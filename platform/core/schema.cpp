/*
 * Answers schema queries by walking a type's base links, and keeps the process-wide list of
 * registered types. Lookups are linear scans returning pointers into the TypeInfo's own vectors,
 * so adding fields or operations later could invalidate them.
 */
#include "platform/core/schema.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/object.h"

namespace puff {

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    // The derived type is scanned first, so its field hides a base field of the same name;
    // allFields still lists both.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Compares addresses, not names, so both sides must be the single TypeInfo that staticType()
    // returns.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

void TypeInfo::allFields(std::vector<const FieldInfo*>& out) const {
    if (base) base->allFields(out);
    for (auto& f : fields) out.push_back(&f);
}

namespace {
std::vector<const TypeInfo*>& registry() {
    // Constructed on the first call, so registering during static initialisation also works.
    static std::vector<const TypeInfo*> r;
    return r;
}
}  // namespace

void TypeRegistry::add(const TypeInfo& info) {
    auto& r = registry();
    for (auto* t : r) {
        if (t == &info) return;
        PUFF_CHECK_OR_RETURN(t->name != info.name, "type registered twice: " + info.name);
    }
    r.push_back(&info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    for (auto* t : registry())
        if (t->name == name) return t;
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() { return registry(); }

}  // namespace puff

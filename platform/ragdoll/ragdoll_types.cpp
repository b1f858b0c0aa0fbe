/*
 * Adds the static types of Puppet and HitBroadcaster to the TypeRegistry, in that order.
 */
#include "platform/core/schema.h"
#include "platform/ragdoll/hit_broadcaster.h"
#include "platform/ragdoll/puppet.h"

namespace puff {

void registerRagdollTypes() {
    TypeRegistry::add(Puppet::staticType());
    TypeRegistry::add(HitBroadcaster::staticType());
}

}  // namespace puff

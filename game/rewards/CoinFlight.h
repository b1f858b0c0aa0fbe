// One coin picture's flight, shared by the coin bursts: from the paying element to a quick
// first stop near it, then on to the target in 0.2-0.25 s; `arrive` runs when it lands (or on
// the same schedule when there is no picture to fly).
#pragma once
#include <functional>

#include "platform/core/object.h"

namespace coinflight {

// finalScale < 0: the picture keeps its scale; otherwise it grows to it over 0.2 s.
void FlyOne(puff::Behaviour& owner, const puff::TemplateRef& picture, const puff::Ref<puff::SceneObject>& target,
            float finalScale, std::function<void()> arrive);

}  // namespace coinflight

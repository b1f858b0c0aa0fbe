// Something a fade tween can drive: an opacity from 0 (invisible) to 1. UI images and texts
// implement it on their components.
#pragma once

namespace puff {

class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float alpha() const = 0;
    virtual void setAlpha(float a) = 0;
};

}  // namespace puff

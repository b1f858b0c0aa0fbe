// A trigger volume in the line of fire: the first syringe that flies into it is replaced by a
// fan of copies launched from StartPoint, one along each direction's forward axis; then the
// volume and the incoming syringe are gone. The copies never hit one another.
#pragma once
#include <vector>

#include "game/shooting/IBulTrig.h"
#include "platform/core/object.h"

class MultiplerBullet final : public puff::Behaviour, public IBulTrig {
    PUFF_TYPE(MultiplerBullet)
public:
    std::vector<puff::Ref<puff::SceneObject>> NewFlayDirections;
    puff::Ref<puff::SceneObject> StartPoint;

    void Hited(Bulet& bulet) override;
    void GoSplit(Bulet& bulet);
    bool used() const { return Ussed; }

    static void describe(puff::Schema<MultiplerBullet>& s);

private:
    bool Ussed = false;
};

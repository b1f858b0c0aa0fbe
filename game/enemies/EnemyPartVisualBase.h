// The look of one body part's damage. The part calls WasDamaged on every physics tick with
// the share of hit points lost (0 whole, 1 at zero, above 1 below zero) and Dead when it
// bursts. Dead acts once: an explosive carrier's body also calls it on every part's visual
// when the carrier dies, and the parts that burst later call it again.
#pragma once
#include "platform/core/object.h"

class EnemyPartVisualBase : public puff::Behaviour {
    PUFF_TYPE(EnemyPartVisualBase)
public:
    virtual void WasDamaged(float Amunt);
    void Dead();
    bool IsDeaded() const { return deaded_; }

    static void describe(puff::Schema<EnemyPartVisualBase>& s);

protected:
    // The burst itself; the base hides the visual's object.
    virtual void OnDead();

private:
    bool deaded_ = false;
};

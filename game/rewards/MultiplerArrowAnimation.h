// The win panel's multiplier bar: an arrow slides back and forth between two points, the
// multiplier under it runs from x2 at both ends to x5 in the middle, and a label shows the
// earned coins times the multiplier at the arrow as it moves.
#pragma once
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace puff {
class Text;
}

class MultiplerArrowAnimation final : public puff::Behaviour {
    PUFF_TYPE(MultiplerArrowAnimation)
public:
    puff::Ref<puff::SceneObject> MovingArrow;
    // Speed factor by bar position.
    puff::AnimCurve MoveSpeedArrow;
    puff::Ref<puff::SceneObject> StartPoint;
    puff::Ref<puff::SceneObject> EndPoint;
    float SpeedMove = 1;
    // 0 at StartPoint, 1 at EndPoint; may pass an end by one step before turning.
    float CurentMovingValue = 0.5f;
    bool IsForward = true;
    puff::Ref<puff::Text> MoneyText;
    int MoneyOperationCount = 100;
    bool Moving = true;

    float GetRealValue() const;
    // GetRealValue rounded to the nearest whole number, halves to even.
    int GetMultiplerValue() const;
    void StopMoving() { Moving = false; }
    void SetData();
    // One step of the arrow over dt seconds.
    void Step(float dt);

    static void describe(puff::Schema<MultiplerArrowAnimation>& s);

protected:
    void onFrame() override;
};

// Rounds to the nearest whole number, an exact half going to the even neighbour.
int RoundHalfToEven(double v);

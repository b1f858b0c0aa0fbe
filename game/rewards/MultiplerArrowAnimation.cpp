/*
 * Moves a value back and forth along the bar and derives everything else from it. Each frame Step
 * advances CurentMovingValue, and SetData then places the arrow and writes the label from that
 * value. Clearing Moving freezes the value, so a later GetMultiplerValue still reads the spot
 * where the arrow stopped.
 */
#include "game/rewards/MultiplerArrowAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/time.h"
#include "platform/core/value_type.h"
#include "platform/ui/text.h"

PUFF_DEFINE(MultiplerArrowAnimation, puff::Behaviour)

void MultiplerArrowAnimation::describe(puff::Schema<MultiplerArrowAnimation>& s) {
    s.field("MovingArrow", &MultiplerArrowAnimation::MovingArrow)
        .field("MoveSpeedArrow", &MultiplerArrowAnimation::MoveSpeedArrow)
        .field("StartPoint", &MultiplerArrowAnimation::StartPoint)
        .field("EndPoint", &MultiplerArrowAnimation::EndPoint)
        .field("SpeedMove", &MultiplerArrowAnimation::SpeedMove)
        .field("CurentMovingValue", &MultiplerArrowAnimation::CurentMovingValue)
        .field("IsForward", &MultiplerArrowAnimation::IsForward)
        .field("MoneyText", &MultiplerArrowAnimation::MoneyText)
        .field("MoneyOperationCount", &MultiplerArrowAnimation::MoneyOperationCount)
        .field("Moving", &MultiplerArrowAnimation::Moving)
        .op("StopMoving", &MultiplerArrowAnimation::StopMoving)
        .op("SetData", &MultiplerArrowAnimation::SetData);
}

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfToEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A triangle over the bar: 0 gives 2, 0.25 gives 3.5, 0.5 gives 5 and 1 gives 2 again. The clamp
// keeps a value slightly below 0 at 2.
float MultiplerArrowAnimation::GetRealValue() const {
    const float v = CurentMovingValue;
    float t = v <= 0.5f ? v : std::abs(v - 1.0f);
    t = std::clamp(2.0f * t, 0.0f, 1.0f);
    return 2.0f + (5.0f - 2.0f) * t;
}

int MultiplerArrowAnimation::GetMultiplerValue() const { return RoundHalfToEven(GetRealValue()); }

void MultiplerArrowAnimation::SetData() {
    if (MovingArrow && StartPoint && EndPoint) {
        const puff::Vec3 a = StartPoint->transform().position();
        const puff::Vec3 b = EndPoint->transform().position();
        // Clamped so the arrow stays between its points when the value has overshot an end.
        MovingArrow->transform().setPosition(a + (b - a) * std::clamp(CurentMovingValue, 0.0f, 1.0f));
    }
    // Uses the unrounded multiplier so the label runs smoothly: 100 coins at 0.3 show +380, while
    // GetMultiplerValue gives 4 there.
    if (auto* t = MoneyText.get())
        t->setText("+" + std::to_string(RoundHalfToEven(static_cast<double>(GetRealValue()) * MoneyOperationCount)));
}

void MultiplerArrowAnimation::Step(float dt) {
    if (!Moving) return;
    // An unauthored curve moves at the base speed.
    const float factor = MoveSpeedArrow.empty() ? 1.0f : MoveSpeedArrow.evaluate(CurentMovingValue);
    const float step = SpeedMove * factor * dt;
    if (IsForward) {
        CurentMovingValue += step;
        // The value is not pulled back to the end; the next step simply runs the other way.
        if (CurentMovingValue > 1) IsForward = false;
    } else {
        CurentMovingValue -= step;
        if (CurentMovingValue < 0) IsForward = true;
    }
    SetData();
}

void MultiplerArrowAnimation::onFrame() { Step(puff::Time::delta()); }

// Every SetAsNumber-th shot readies the special projectile next, the others the ordinary one:
// with the default 3, the 4th, 7th, 10th, ... projectile thrown is the special one. Without an
// ordinary template of its own it gives the hand back whatever it was armed with (the skin or
// the power-up of the run).
#pragma once
#include "platform/core/object.h"
#include "platform/core/template.h"

class ShootController;

class DildoSetterOnPlayer final : public puff::Behaviour {
    PUFF_TYPE(DildoSetterOnPlayer)
public:
    puff::TemplateRef Dildo;
    puff::TemplateRef Syringe;
    puff::Ref<ShootController> player;
    int SetAsNumber = 3;
    int curentShootNumber = 0;
    bool IsWorking = true;

    void TestSet();

    static void describe(puff::Schema<DildoSetterOnPlayer>& s);

protected:
    void onCreate() override;

private:
    // What the hand was armed with before the special projectile took its place.
    puff::TemplateRef armed_;
};

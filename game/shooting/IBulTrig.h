// A trigger volume that reacts when a syringe passes into it (the syringe calls Hited).
#pragma once

class Bulet;

class IBulTrig {
public:
    virtual ~IBulTrig() = default;
    virtual void Hited(Bulet& bulet) = 0;
};

// The one blast of the game: the prop TNT, the TNT power-up and the rocket all go off through
// it. It pushes what has a body, bursts enemy body parts and inflatable props; who set it off
// reports it (feedback text, trace, effects).
#pragma once
#include "platform/core/math.h"

// What one blast reached: each enemy counted once however many of its parts were in reach.
struct BlastOutcome {
    int enemies = 0;  // distinct enemies with at least one part killed
    int parts = 0;    // body parts killed by this blast
    int props = 0;    // inflatable props burst
};

// Pushes every rigid body with a collider in the sphere away from the centre (impulse `force`
// once per collider), then kills every enemy body part (`CharacterPartController::DeadPart`)
// and bursts every `DestructableUmflabile` (`Babum`) whose collider in the sphere is on the
// "NoCollision" layer.
BlastOutcome Blast(const puff::Vec3& centre, float radius, float force);

// The enemy's face: material slot 1 of the head's renderer shows the default face, a hurt
// face after a syringe in a limb, and a dead face after a syringe in the head or body or at
// death. The dead face never changes back.
#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/material_library.h"

namespace puff {
class Renderer;
}
class CharacterPartController;
class EnemyPartController;

class EnemyHeadLock final : public puff::Behaviour {
    PUFF_TYPE(EnemyHeadLock)
public:
    puff::Ref<puff::Renderer> renderer;
    puff::MaterialDesc DefoultMaterial;
    puff::MaterialDesc DamagedMaterial;
    puff::MaterialDesc DeadMaterial;
    puff::Ref<EnemyPartController> part;
    std::vector<puff::Ref<CharacterPartController>> AnotherParts;
    bool IsDeadMat = false;
    bool IsDamagedMat = false;

    void Set();
    // Puts `mat` in the face slot (index 1); a renderer with fewer slots is left alone.
    void SetMaterial(const puff::MaterialRef& mat);
    void OnHited();
    void OnDeaded();
    void SetDefoult();

    static void describe(puff::Schema<EnemyHeadLock>& s);

protected:
    void onStart() override { Set(); }

private:
    puff::MaterialRef defoult_, damaged_, dead_;
};

// Tutorial hints in the level. SetTutorialEnemy puts a hint on an object (an enemy, by an
// authored event) and takes it away when the run starts; SetTutorialSpecialObject removes a
// hint placed in the level by hand when the run starts.
#pragma once
#include "platform/core/object.h"

class SetTutorialEnemy final : public puff::Behaviour {
    PUFF_TYPE(SetTutorialEnemy)
public:
    puff::TemplateRef Hint;
    puff::Vec3 Padding{0};
    bool NeedToSet = true;
    puff::Ref<puff::SceneObject> Created;

    // transf: the object to carry the hint, or a component on it (an enemy, in data).
    void Set(puff::Object* transf);
    void Unset();

    static void describe(puff::Schema<SetTutorialEnemy>& s);

protected:
    void onStart() override;
};

class SetTutorialSpecialObject final : public puff::Behaviour {
    PUFF_TYPE(SetTutorialSpecialObject)
public:
    puff::Ref<puff::SceneObject> Object;

    void Unset();

    static void describe(puff::Schema<SetTutorialSpecialObject>& s);

protected:
    void onStart() override;
};

// Whether the pointer (the touch on a touch screen) is over anything on the UI layer (5):
// every UI raycast target under it counts, not only those the event system calls UI.
struct MouseOverUILayerObject {
    static constexpr int UiLayer = 5;
    static bool IsPointerOverUIObject();
};

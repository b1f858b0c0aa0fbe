/*
 * Turns game values into visuals and fires delayed actions, with each behaviour working alone on
 * the references and numbers set in its fields. Two of them follow a finish target: every frame
 * they ask FinishFill for its fill, clamp it to 0..1 and interpolate a blend shape or a position.
 * Two others write a ratio straight into a material's change value without clamping it. The rest
 * act on a start or on a call: they set global shader values, schedule a destroy or raise an
 * event. Missing references make the per-frame work a no-op.
 */
#include "game/look/RuntimeHelpers.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "game/enemies/EnemyPartVisualInflare.h"
#include "game/enemies/EnemyVisualMultipleInflare.h"
#include "platform/core/scene.h"
#include "platform/core/schema.h"
#include "platform/core/value_type.h"
#include "platform/render/global_shader.h"
#include "platform/render/material_library.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/texture_library.h"

PUFF_DEFINE(SetBlendShapeGm, puff::Behaviour)
PUFF_DEFINE(SetPositionGm, puff::Behaviour)
PUFF_DEFINE(SimpleSetter, puff::Behaviour)
PUFF_DEFINE(UpdateMaterialChange, puff::Behaviour)
PUFF_DEFINE(GlobalTextureSetterTest, puff::Behaviour)
PUFF_DEFINE(ParticleDestroy, puff::Behaviour)
PUFF_DEFINE(TimeDelayedEvent, puff::Behaviour)

namespace {
// a / b, or 0 where b is 0 (an unset maximum).
float ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }
// Looks a field up by name in the behaviour's type information and returns its address inside the
// object. The kind is compared before the cast, so a field of the same name but another kind
// yields nullptr instead of being read as T.
template <class T>
const T* fieldOf(const puff::Behaviour& b, std::string_view name, puff::FieldKind kind) {
    const puff::FieldInfo* f = b.typeInfo().findField(name);
    if (!f || !f->type || f->type->kind != kind) return nullptr;
    return static_cast<const T*>(f->address(const_cast<puff::Component*>(static_cast<const puff::Component*>(&b))));
}
}  // namespace

// Both outputs are written only on success, so callers must initialise them. All three fields have
// to be found, otherwise nothing is reported.
bool FinishFill(const puff::Behaviour* finish, bool& alive, float& value) {
    if (!finish) return false;
    const bool* isAlive = fieldOf<bool>(*finish, "IsAlive", puff::FieldKind::Bool);
    const float* shown = fieldOf<float>(*finish, "CurentSlowHealth", puff::FieldKind::Float);
    const float* max = fieldOf<float>(*finish, "MaxHealth", puff::FieldKind::Float);
    if (!isAlive || !shown || !max) return false;
    alive = *isAlive;
    // With 30 shown of 120 the ratio is 0.25 and the fill 0.75. A maximum of 0 makes the ratio 0,
    // which reads as a fill of 1. The result can pass 1, for example when the shown health is
    // negative, so callers clamp it.
    value = std::abs(1.0f - ratio(*shown, *max));
    return true;
}

void SetBlendShapeGm::describe(puff::Schema<SetBlendShapeGm>& s) {
    s.field("Finish", &SetBlendShapeGm::Finish)
        .field("StartValue", &SetBlendShapeGm::StartValue)
        .field("FinishValue", &SetBlendShapeGm::FinishValue)
        .field("skin", &SetBlendShapeGm::skin);
}

void SetBlendShapeGm::onFrame() {
    bool alive = false;
    float v = 0;
    puff::SkinnedMeshRenderer* r = skin.get();
    // The order matters here: FinishFill has to run before alive is tested, because it is what
    // sets it.
    if (!r || !FinishFill(Finish.get(), alive, v) || !alive) return;
    const float t = std::clamp(v, 0.0f, 1.0f);
    // With the default 100 and 0, a fill of 0.75 gives weight 25.
    r->setBlendShapeWeight(0, StartValue + (FinishValue - StartValue) * t);
}

void SetPositionGm::describe(puff::Schema<SetPositionGm>& s) {
    s.field("Finish", &SetPositionGm::Finish)
        .field("StartPoint", &SetPositionGm::StartPoint)
        .field("FinishPoint", &SetPositionGm::FinishPoint);
}

void SetPositionGm::onFrame() {
    bool alive = false;
    float v = 0;
    if (!StartPoint || !FinishPoint || !FinishFill(Finish.get(), alive, v) || !alive) return;
    const float t = std::clamp(v, 0.0f, 1.0f);
    // Both points are read anew each frame, so the path follows them if they move.
    const puff::Vec3 a = StartPoint->transform().position(), b = FinishPoint->transform().position();
    transform().setPosition(a + (b - a) * t);
}

void SimpleSetter::describe(puff::Schema<SimpleSetter>& s) { s.field("enemypart", &SimpleSetter::enemypart); }

void SimpleSetter::onStart() {
    // The first material is cloned so that later writes do not reach other renderers that share
    // it. Only slot 0 is replaced and the other slots keep their materials. Without a usable
    // material mat stays null and the physics tick does nothing.
    if (auto* r = get<puff::SkinnedMeshRenderer>(); r && !r->sharedMaterials().empty() && r->sharedMaterial()) {
        mat = r->sharedMaterial()->clone();
        auto slots = r->sharedMaterials();
        slots[0] = mat;
        r->setSharedMaterials(std::move(slots));
    }
    // An authored reference wins; the part on the same object is only the fallback.
    if (!enemypart) enemypart = get<EnemyPartVisualInflare>();
}

void SimpleSetter::onPhysicsTick() {
    // The sign is dropped, so -50 of 200 gives 0.25 just as 50 does. A MaxInflare of 0 gives 0.
    if (EnemyPartVisualInflare* p = enemypart.get(); p && mat)
        mat->setFloat(puff::Material::ChangeFloat, std::abs(ratio(p->NeededValueInflare, p->MaxInflare)));
}

void UpdateMaterialChange::describe(puff::Schema<UpdateMaterialChange>& s) {
    s.field("enemypart", &UpdateMaterialChange::enemypart).field("mat", &UpdateMaterialChange::mat);
}

void UpdateMaterialChange::onFrame() {
    EnemyVisualMultipleInflare* p = enemypart.get();
    if (!p) return;
    // The material is looked up by name every frame and changed in place, so everything that draws
    // with it changes too. A CurentDamage of 25 with a MaxDamage of 100 writes 0.75; an unknown
    // name is skipped.
    if (puff::MaterialRef m = puff::MaterialLibrary::find(mat))
        m->setFloat(puff::Material::ChangeFloat, std::abs(1.0f - ratio(p->CurentDamage, p->MaxDamage)));
}

void GlobalTextureSetterTest::describe(puff::Schema<GlobalTextureSetterTest>& s) {
    s.field("Texture", &GlobalTextureSetterTest::Texture)
        .field("NewColor", &GlobalTextureSetterTest::NewColor)
        .op("Test", &GlobalTextureSetterTest::Test);
}

// Writes global shader state, so the effect is not limited to this object and stays until
// something else sets the same values.
void GlobalTextureSetterTest::Test() {
    puff::GlobalShader::setColor(puff::GlobalShader::MainColor, NewColor.vec());
    puff::GlobalShader::setTexture(puff::GlobalShader::MainTexture, puff::TextureLibrary::texture(Texture));
}

void ParticleDestroy::describe(puff::Schema<ParticleDestroy>& s) { s.field("time", &ParticleDestroy::time); }

void ParticleDestroy::onStart() { object().scene()->destroy(object(), time); }

void TimeDelayedEvent::describe(puff::Schema<TimeDelayedEvent>& s) {
    s.field("Time", &TimeDelayedEvent::Time)
        .field("OnDelayFinish", &TimeDelayedEvent::OnDelayFinish)
        .field("StartOnPlay", &TimeDelayedEvent::StartOnPlay)
        .op("StartEvent", &TimeDelayedEvent::StartEvent)
        .op("StartWithoutDelay", &TimeDelayedEvent::StartWithoutDelay);
}

void TimeDelayedEvent::onStart() {
    if (StartOnPlay) StartEvent();
}

// Does not cancel a delay already running: two calls lead to two raises.
void TimeDelayedEvent::StartEvent() { startRoutine(Delay()); }

puff::Routine TimeDelayedEvent::Delay() {
    co_await puff::seconds(Time);
    StartWithoutDelay();
}

// Raises at once and leaves pending delays alone, so they still raise later. Delay ends here too,
// which gives both routes the same effect.
void TimeDelayedEvent::StartWithoutDelay() { OnDelayFinish.raise(); }

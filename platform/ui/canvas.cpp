/*
 * Tracks canvases in two lists, g_all for those constructed and g_enabled for those switched on,
 * and works out the scale a UI tree takes from its topmost canvas. scaleFor computes that scale,
 * rootRect divides the screen size by it, and placeOnScreen writes it to the transform.
 * Construction, destruction and switching call RectTransform::invalidateRects, because cached
 * rectangles are measured from these canvases.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/value_type.h"
#include "platform/input/screen.h"
#include "platform/ui/rect_transform.h"

namespace puff {

namespace {
std::vector<Ref<Canvas>> g_enabled;
// Switched on or not, prototypes too. Never freed: canvases kept in templates that live until
// the process exits (the loader's kept scenes) leave it in their destructors, which may run
// after this file's statics are gone.
std::vector<Canvas*>& g_all = *new std::vector<Canvas*>;
std::uint64_t g_nextOrder = 1;

Vec2 screenSize() {
    // Held to at least 1 so that a window of zero size still gives a usable scale.
    return {static_cast<float>(std::max(Screen::width(), 1)), static_cast<float>(std::max(Screen::height(), 1))};
}
}  // namespace

PUFF_DEFINE(Canvas, Component)

void Canvas::describe(Schema<Canvas>& s) {
    s.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("blocksRaycasts", &Canvas::blocksRaycasts);
}

// Blending logarithms makes a doubled width and a halved height cancel out at match 0.5. A 2160 by
// 1920 screen over a 1080 by 1920 reference gives logs 1 and 0, so the scale is 2 to the power
// 0.5, about 1.41. A size that is zero, negative or not a number gives 1, and a non-finite match
// counts as 0.5.
float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
    const float m = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.5f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * m);
}

// Searches from the parent, so this canvas cannot find itself.
bool Canvas::isRootCanvas() const {
    const Transform* p = transform().parent();
    return !p || !p->object().getInParent<Canvas>();
}

// Walks to the very top without stopping early, so the last canvas found, the highest one, wins.
const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->object().get<Canvas>()) root = c;
    return *root;
}

float Canvas::scaleFactor() const {
    const Canvas& r = rootCanvas();
    return scaleFor(screenSize(), r.referenceResolution, r.matchWidthOrHeight);
}

UiRect Canvas::rootRect() const {
    const Vec2 size = screenSize() / scaleFactor();
    return {-size * 0.5f, size};
}

void Canvas::placeOnScreen() {
    if (!isRootCanvas()) return;
    const float s = scaleFactor();
    const Vec3 centre(screenSize() * 0.5f, 0.0f);
    Transform& t = transform();
    if (t.position() != centre) t.setPosition(centre);
    if (t.localScale() != Vec3(s, s, 1)) t.setLocalScale(Vec3(s, s, 1));
    if (t.localRotation() != Quat(1, 0, 0, 0)) t.setLocalRotation(Quat(1, 0, 0, 0));
}

void Canvas::onCreate() { order_ = g_nextOrder++; }

// A canvas coming or going changes its object's rectangle, switched on or not.
Canvas::Canvas() {
    g_all.push_back(this);
    RectTransform::invalidateRects();
}

Canvas::~Canvas() {
    std::erase(g_all, this);
    RectTransform::invalidateRects();
}

// Hashes the raw bits of the settings, so a direct write to these public fields is noticed without
// a setter.
std::uint64_t Canvas::sizeSettingsSignature() {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&h](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
    };
    for (const Canvas* c : g_all) {
        mix(c->referenceResolution.x);
        mix(c->referenceResolution.y);
        mix(c->matchWidthOrHeight);
    }
    return h ^ g_all.size();
}

void Canvas::onEnable() {
    RectTransform::invalidateRects();
    g_enabled.push_back(Ref<Canvas>(this));
    placeOnScreen();
}

void Canvas::onDisable() {
    RectTransform::invalidateRects();
    // Drops references to destroyed canvases along with this one.
    std::erase_if(g_enabled, [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

std::vector<Canvas*> Canvas::enabledCanvases() {
    std::vector<Canvas*> out;
    enabledCanvases(out);
    return out;
}

void Canvas::enabledCanvases(std::vector<Canvas*>& out) {
    // Dead references must go first, because the loop below dereferences each entry unchecked.
    std::erase_if(g_enabled, [](const Ref<Canvas>& r) { return !r; });
    out.clear();
    out.reserve(g_enabled.size());
    for (auto& r : g_enabled)
        if (r->isActiveAndEnabled()) out.push_back(r.get());
}

}  // namespace puff

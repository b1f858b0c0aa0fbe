/*
 * Packs colours and starts draw commands with the emitter's current clip and source filled in.
 */
#include "platform/ui/ui_draw.h"

#include "platform/core/object.h"
#include "platform/ui/ui_draw_emitter.h"

namespace puff {

std::uint32_t packColor(const Color& c) {
    // Written so that a NaN channel packs as 0.
    auto ch = [](float v) { return static_cast<std::uint32_t>((v > 0 ? (v < 1 ? v : 1.0f) : 0.0f) * 255.0f + 0.5f); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

UiDrawCommand& UiDrawEmitter::begin(UiDrawKind kind, std::uint32_t color) {
    // The reference holds only until the next begin, which may reallocate the list.
    UiDrawCommand& cmd = list->commands.emplace_back();
    cmd.kind = kind;
    cmd.color = color;
    // Flipping y swaps the edges: on a 1000-pixel-high screen, a clip from 200 to 500 becomes 500
    // to 800.
    cmd.clipMin = {clip.min.x, screen.y - clip.max().y};
    cmd.clipMax = {clip.max().x, screen.y - clip.min.y};
    cmd.source = Ref<SceneObject>(const_cast<SceneObject*>(source));
    return cmd;
}

}  // namespace puff

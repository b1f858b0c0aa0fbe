/*
 * Lays out, draws and hit-tests the ads overlay: a banner along the bottom edge and a modal card
 * with buttons. The layout is worked out afresh from the overlay's current state both for drawing
 * and for input, so the boxes on screen are the boxes that take presses. A press records which
 * button a pointer went down on, and the matching release acts only if that button is still under
 * it. The record of held pointers also darkens the buttons while drawing.
 */
#include "platform/render/ads_overlay_view.h"

#include "platform/render/ui_layer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace puff {

namespace {

constexpr float RefW = 1080.0f, RefH = 1920.0f;

glm::vec4 rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

ImVec2 im(glm::vec2 v) { return {v.x, v.y}; }

OverlayBox boxAt(glm::vec2 center, glm::vec2 size) { return {center - size * 0.5f, center + size * 0.5f}; }

std::string_view buttonLabel(OverlayButton b) {
    switch (b) {
        case OverlayButton::Watch: return "Watch";
        case OverlayButton::Skip: return "Skip";
        case OverlayButton::Rate: return "Rate";
        case OverlayButton::Close: return "Close";
        // None and Banner end up here; centredText draws nothing for an empty label.
        default: return "";
    }
}

glm::vec4 buttonColor(OverlayButton b) {
    switch (b) {
        case OverlayButton::Watch: return rgb(76, 196, 110);
        case OverlayButton::Skip: return rgb(178, 186, 200);
        case OverlayButton::Rate: return rgb(247, 178, 30);
        default: return rgb(66, 150, 245);
    }
}

// Decides the taller card, the darker backdrop and the countdown content.
bool isAd(OverlayKind k) { return k == OverlayKind::Interstitial || k == OverlayKind::Rewarded; }

std::string_view screenTitle(OverlayKind k) {
    switch (k) {
        case OverlayKind::RateUs: return "Enjoying Puffshot?";
        case OverlayKind::PrivacySettings: return "Privacy settings";
        case OverlayKind::TermsOfUse: return "Terms of use";
        case OverlayKind::PrivacyPolicy: return "Privacy policy";
        case OverlayKind::Rewarded: return "Rewarded advertisement";
        default: return "Advertisement";
    }
}

std::string_view screenBody(OverlayKind k) {
    switch (k) {
        case OverlayKind::RateUs: return "Tell us how you like it!";
        case OverlayKind::PrivacySettings: return "Choose how your data is used.";
        case OverlayKind::TermsOfUse: return "The rules of playing this game.";
        case OverlayKind::PrivacyPolicy: return "How this game handles your data.";
        default: return "";
    }
}

// Text centred on a point, in reference pixels scaled by `unit`.
void centredText(UiLayer& layer, glm::vec2 center, std::string_view text, float refSize, float unit, glm::vec4 color,
                 FontStyle style) {
    if (text.empty()) return;
    const float px = refSize * unit;
    const glm::vec2 size = layer.measureText(text, px, style);
    layer.drawText(center - size * 0.5f, text, px, color, style);
}

// Ten points, 36 degrees apart, alternate between the outer radius and 0.45 of it. The first angle
// is minus a quarter turn, which points up because y grows downwards.
void star(ImDrawList& dl, glm::vec2 c, float r, ImU32 color) {
    ImVec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + static_cast<float>(i) * 3.14159265f / 5.0f;
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        pts[i] = ImVec2(c.x + std::cos(a) * rr, c.y + std::sin(a) * rr);
    }
    // A star is not convex: fill it as five triangles around a pentagon centre.
    for (int i = 0; i < 10; i += 2) dl.AddTriangleFilled(pts[i], pts[(i + 1) % 10], pts[(i + 9) % 10], color);
    // The odd points are the inner corners. Their pentagon fills the middle the five tips leave
    // open, sharing only edges with them, so a translucent colour is not laid down twice.
    ImVec2 inner[5];
    for (int i = 0; i < 5; ++i) inner[i] = pts[i * 2 + 1];
    dl.AddConvexPolyFilled(inner, 5, color);
}

}  // namespace

// Buttons are tested before the banner, so a button that overlaps the banner wins. The banner flag
// is checked first because its box is only filled in when it shows.
OverlayButton OverlayLayout::buttonAt(glm::vec2 p) const {
    for (const Button& b : buttons)
        if (b.box.contains(p)) return b.which;
    if (banner && bannerBox.contains(p)) return OverlayButton::Banner;
    return OverlayButton::None;
}

// Works from its arguments alone; all sizes are reference pixels times the unit, with the origin
// at the top left.
OverlayLayout AdsOverlayView::layoutFor(const OverlayState& s, bool banner, float bannerHeight, glm::vec2 screen) {
    OverlayLayout l;
    // Keeps the logarithms below finite for a window of zero size.
    const glm::vec2 sc = glm::max(screen, glm::vec2(1.0f));
    // The reference canvas scale (half way between fitting width and height), as the game UI.
    l.unit = std::exp2(0.5f * (std::log2(sc.x / RefW) + std::log2(sc.y / RefH)));
    const float u = l.unit;
    if (banner) {
        // The height is in reference pixels, held between nothing and half the reference height;
        // zero or less counts as no banner.
        const float h = std::clamp(bannerHeight, 0.0f, RefH * 0.5f) * u;
        l.banner = h > 0;
        l.bannerBox = {{0.0f, sc.y - h}, {sc.x, sc.y}};
    }
    if (s.kind == OverlayKind::None) return l;
    l.screen = true;
    const bool ad = isAd(s.kind);
    // The 94% cap works per axis: at 1920 by 1080 the unit is 1, so an ad card is 900 wide but cut
    // from 1180 to 1015.2 high.
    const glm::vec2 cardSize = glm::min(glm::vec2(900.0f, ad ? 1180.0f : 760.0f) * u, sc * 0.94f);
    l.card = boxAt(sc * 0.5f, cardSize);
    std::vector<OverlayButton> which;
    if (s.canWatch) which.push_back(OverlayButton::Watch);
    if (s.canSkip) which.push_back(OverlayButton::Skip);
    // The rate-us window answers "rate" or, closed, "later".
    if (s.kind == OverlayKind::RateUs) which.push_back(OverlayButton::Rate);
    if (s.canClose) which.push_back(OverlayButton::Close);
    const glm::vec2 buttonSize(which.size() > 1 ? 360.0f * u : 480.0f * u, 140.0f * u);
    const float gap = 40.0f * u;
    // With no buttons, the max keeps the unsigned count from wrapping below zero. Two buttons at
    // unit 1 take 2 * 360 + 40 = 760.
    const float rowWidth = static_cast<float>(which.size()) * buttonSize.x +
                           static_cast<float>(std::max<size_t>(which.size(), 1) - 1) * gap;
    const float y = l.card.max.y - 70.0f * u - buttonSize.y * 0.5f;
    // Centre of the leftmost button. For two buttons on a 1080 wide screen: 540 - 380 + 180 = 340,
    // and the next one lands at 740.
    float x = l.card.center().x - rowWidth * 0.5f + buttonSize.x * 0.5f;
    for (OverlayButton b : which) {
        l.buttons.push_back({b, boxAt({x, y}, buttonSize)});
        x += buttonSize.x + gap;
    }
    return l;
}

// Without an overlay the layout is empty, so buttonAt finds nothing.
OverlayLayout AdsOverlayView::layout() const {
    AdsOverlay* o = overlay();
    if (!o) return {};
    return layoutFor(o->overlayState(), o->bannerShown(), sdk_->bannerHeight(), screen_);
}

void AdsOverlayView::draw(UiLayer& layer) const {
    AdsOverlay* o = overlay();
    ImDrawList* dl = layer.drawList();
    if (!o || !dl) return;
    const OverlayState& s = o->overlayState();
    // Uses the same function as the hit test, so what is drawn and what can be pressed agree.
    const OverlayLayout l = layoutFor(s, o->bannerShown(), sdk_->bannerHeight(), screen_);
    const float u = l.unit;
    const auto col = [](glm::vec4 c) { return UiLayer::packColor(c); };

    // Drawn before the backdrop, so an open screen dims the banner too.
    if (l.banner) {
        const OverlayBox& b = l.bannerBox;
        dl->AddRectFilled(im(b.min), im(b.max), col(rgb(250, 250, 252)));
        dl->AddRectFilled(im(b.min), im({b.max.x, b.min.y + std::max(2.0f, 4.0f * u)}), col(rgb(214, 220, 232)));
        const float h = b.size().y;
        // A quarter of the height as margin and half as side centre the badge vertically.
        const glm::vec2 badge = b.min + glm::vec2(h * 0.25f, h * 0.25f);
        dl->AddRectFilled(im(badge), im(badge + glm::vec2(h * 0.5f)), col(rgb(255, 196, 60)), h * 0.12f);
        centredText(layer, b.center(), "Advertisement banner", 40.0f, u, rgb(90, 100, 120), FontStyle::Regular);
    }
    if (!l.screen) return;

    // Full-screen dim, then the window.
    dl->AddRectFilled(ImVec2(0, 0), im(screen_), col(rgb(22, 28, 52, isAd(s.kind) ? 0.94f : 0.62f)));
    const OverlayBox& c = l.card;
    // A shadow: the card's own shape, shifted 10 units down and drawn first so the card covers all
    // but its lower rim.
    dl->AddRectFilled(im(c.min + glm::vec2(0, 10.0f * u)), im(c.max + glm::vec2(0, 10.0f * u)),
                      col(rgb(0, 0, 0, 0.18f)), 56.0f * u);
    dl->AddRectFilled(im(c.min), im(c.max), col(rgb(255, 255, 255)), 56.0f * u);
    const float cx = c.center().x;
    float y = c.min.y + 100.0f * u;
    centredText(layer, {cx, y}, screenTitle(s.kind), 58.0f, u, rgb(40, 48, 70), FontStyle::Bold);
    y += 90.0f * u;

    if (isAd(s.kind)) {
        centredText(layer, {cx, y},
                    s.placement.empty() ? std::string_view("(no placement)") : std::string_view(s.placement), 44.0f, u,
                    rgb(110, 120, 140), FontStyle::Regular);
        // The "advertised product": a bright tile with a star.
        const glm::vec2 tileSize(560.0f * u, 460.0f * u);
        // The tile starts 70 units below the placement line, and the countdown follows 80 below
        // the tile.
        const OverlayBox tile = boxAt({cx, y + 70.0f * u + tileSize.y * 0.5f}, tileSize);
        dl->AddRectFilledMultiColor(im(tile.min), im(tile.max), col(rgb(255, 170, 90)), col(rgb(255, 120, 150)),
                                    col(rgb(150, 110, 255)), col(rgb(90, 190, 255)));
        star(*dl, tile.center(), 140.0f * u, col(rgb(255, 255, 255, 0.95f)));
        // Rounded up, so 4.2 seconds left reads 5 and "Ending..." appears only once no time
        // remains; negative values count as zero.
        const int secs = static_cast<int>(std::ceil(std::max(s.secondsLeft, 0.0)));
        const std::string line = secs > 0 ? "Ends in " + std::to_string(secs) + " s" : std::string("Ending...");
        centredText(layer, {cx, tile.max.y + 80.0f * u}, line, 48.0f, u, rgb(60, 70, 95), FontStyle::Bold);
    } else {
        if (s.kind == OverlayKind::RateUs)
            for (int i = 0; i < 5; ++i)
                star(*dl, {cx + (static_cast<float>(i) - 2.0f) * 130.0f * u, y + 120.0f * u}, 52.0f * u,
                     col(rgb(255, 196, 40)));
        // The rate-us text sits lower to clear the row of stars, which reaches about 52 units
        // around y + 120.
        centredText(layer, {cx, y + (s.kind == OverlayKind::RateUs ? 250.0f : 120.0f) * u}, screenBody(s.kind), 42.0f,
                    u, rgb(100, 110, 130), FontStyle::Regular);
    }

    for (const OverlayLayout::Button& b : l.buttons) {
        // True while some pointer that went down on this button has not been released, even if it
        // has since slid off.
        const bool held =
            std::any_of(pressed_.begin(), pressed_.end(), [&](const auto& p) { return p.second == b.which; });
        glm::vec4 fill = buttonColor(b.which);
        if (held) fill = glm::vec4(glm::vec3(fill) * 0.85f, 1.0f);
        dl->AddRectFilled(im(b.box.min), im(b.box.max), col(fill), b.box.size().y * 0.5f);
        centredText(layer, b.box.center(), buttonLabel(b.which), 54.0f, u, rgb(255, 255, 255), FontStyle::Bold);
    }
}

// Returns whether the overlay takes the press. With a screen open every press is taken, and one
// that misses the buttons is stored as None so that its release is taken as well. Without a screen
// only the banner takes presses.
bool AdsOverlayView::press(int pointerId, glm::vec2 pos) {
    const OverlayLayout l = layout();
    const OverlayButton b = l.buttonAt(pos);
    if (!l.screen && b != OverlayButton::Banner) return false;
    pressed_[pointerId] = b;
    return true;
}

// A release belongs to the overlay only if its press did, even when the screen has closed in
// between.
bool AdsOverlayView::release(int pointerId, glm::vec2 pos) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end()) return false;
    // Copied out first, since erasing invalidates the iterator.
    const OverlayButton b = it->second;
    pressed_.erase(it);
    // The layout is computed again here, so a button that vanished or moved away during the press
    // does nothing. None is ruled out explicitly, as a press and release both off the buttons
    // would otherwise match.
    if (b != OverlayButton::None && b != OverlayButton::Banner && layout().buttonAt(pos) == b) activate(b);
    return true;
}

// Each action checks the state once more before calling the overlay; Rate depends on the kind of
// screen, the others on their own flags.
void AdsOverlayView::activate(OverlayButton b) {
    AdsOverlay* o = overlay();
    if (!o) return;
    const OverlayState& s = o->overlayState();
    switch (b) {
        case OverlayButton::Watch:
            if (s.canWatch) o->overlayWatch();
            break;
        case OverlayButton::Skip:
            if (s.canSkip) o->overlaySkip();
            break;
        case OverlayButton::Rate:
            if (s.kind == OverlayKind::RateUs) o->answerRateUs("rate");
            break;
        case OverlayButton::Close:
            if (s.canClose) o->overlayClose();
            break;
        default: break;
    }
}

}  // namespace puff

// The flat draw list the renderer turns into ImGui draw calls, fills and text layout.
#include <cmath>

#include "platform/core/schema.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/ui_register.h"
#include "tests/ui/ui_fixture.h"

namespace puff {
namespace {

using test::UiFixture;

// Every character half an em wide, lines one em apart: easy numbers.
struct HalfEm final : UiTextMeasurer {
    // Each byte counts as one character, and the flag is ignored. At size 20 a character is 10
    // wide, so "aa bb" measures 50.
    float lineWidth(std::string_view text, float fontSize, bool) const override {
        return 0.5f * fontSize * static_cast<float>(text.size());
    }
};

// Sums the triangles' areas as half the absolute cross product, so winding does not matter, and
// overlapping triangles count twice, which would show as too large a total. Fewer than three
// indices give 0.
float fanArea(const std::vector<Vec2>& p, const std::vector<std::uint32_t>& idx) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < idx.size() + 0; i += 3) {
        const Vec2 u = p[idx[i + 1]] - p[idx[i]], v = p[idx[i + 2]] - p[idx[i]];
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

TEST(ImageFill, FilledAreaFollowsTheAmount) {
    const UiRect r{{-50, -20}, {100, 40}};
    std::vector<Vec2> pts;
    std::vector<std::uint32_t> idx;
    struct Case {
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
    };
    // Radial amounts on octant boundaries, where the share of the area equals the amount.
    const Case cases[] = {{FillMethod::Horizontal, 0.5f, 0, true},  {FillMethod::Horizontal, 0.3f, 1, true},
                          {FillMethod::Vertical, 0.25f, 0, true},   {FillMethod::Vertical, 0.75f, 1, true},
                          {FillMethod::Radial360, 0.125f, 0, true}, {FillMethod::Radial360, 0.25f, 1, false},
                          {FillMethod::Radial360, 0.625f, 2, true}, {FillMethod::Radial360, 1.0f, 3, true},
                          {FillMethod::None, 0.1f, 0, true}};
    for (const Case& c : cases) {
        // The same vectors serve every case, so fillGeometry must replace their contents; adding
        // to them would let the areas pile up. The rectangle is 100 by 40, hence 4000: an eighth
        // from the bottom centre is a triangle of 50 by 20, or 500.
        Image::fillGeometry(r, c.method, c.amount, c.origin, c.clockwise, pts, idx);
        const float expected = c.method == FillMethod::None ? 1.0f : c.amount;
        EXPECT_NEAR(fanArea(pts, idx), 4000.0f * expected, 0.5f) << int(c.method) << " " << c.amount;
    }
    // Which side a partial fill keeps.
    Image::fillGeometry(r, FillMethod::Horizontal, 0.3f, 1, true, pts, idx);
    // Origin 1 keeps the right side: 30 of 100 units, measured inwards from x = 50, start at 20.
    EXPECT_NEAR(pts[0].x, 20, 1e-4f);
    Image::fillGeometry(r, FillMethod::Radial360, 0.125f, 0, true, pts, idx);
    EXPECT_NEAR(pts[1].x, 0, 1e-4f) << "starts at the bottom centre";
    EXPECT_NEAR(pts.back().x, -50, 1e-3f) << "clockwise from the bottom goes left first";
    Image::fillGeometry(r, FillMethod::Radial360, 0.0f, 0, true, pts, idx);
    EXPECT_TRUE(idx.empty());
}

TEST(ImageFill, AmountStaysWithinZeroAndOne) {
    Image img;
    // NaN compares false with everything, so a plain clamp could let it through; it must become 0.
    for (auto [in, out] : {std::pair{1.7f, 1.0f}, {-3.0f, 0.0f}, {0.4f, 0.4f}, {NAN, 0.0f}, {INFINITY, 1.0f}}) {
        img.setFillAmount(in);
        EXPECT_EQ(img.fillAmount(), out) << in;
    }
}

TEST(TextLayout, WrapsAtSpacesAndAligns) {
    HalfEm m;
    std::vector<TextLine> lines;
    // Width 60 at 10 per character: "aa bb" fits with 50, " cc" would make 80. Centring gives (60
    // - 50) / 2 = 5 and (60 - 20) / 2 = 20; two lines of 20 in a height of 100 start at y = 30.
    layoutText("aa bb cc", {60, 100}, {20, false, true, 1, TextAnchor::MiddleCenter}, m, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "aa bb");
    EXPECT_EQ(lines[1].text, "cc");
    EXPECT_FLOAT_EQ(lines[0].offset.x, 5);
    EXPECT_FLOAT_EQ(lines[1].offset.x, 20);
    EXPECT_FLOAT_EQ(lines[0].offset.y, 30);
    EXPECT_FLOAT_EQ(lines[1].offset.y, 50);

    // The long word is 210 wide and is not broken. The newline forces the third line, and with
    // lower alignment the last line starts at 100 - 20 = 80.
    layoutText("averyveryverylongword x\n+35", {60, 100}, {20, false, true, 1, TextAnchor::LowerRight}, m, lines);
    ASSERT_EQ(lines.size(), 3u) << "a word wider than the box keeps a line of its own";
    EXPECT_EQ(lines[1].text, "x");
    EXPECT_EQ(lines[2].text, "+35");
    EXPECT_FLOAT_EQ(lines[2].offset.x, 60 - 30);
    EXPECT_FLOAT_EQ(lines[2].offset.y, 80);

    layoutText("no wrap here", {10, 10}, {20, false, false, 1, TextAnchor::UpperLeft}, m, lines);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_GT(ApproximateTextMeasurer::shared().lineWidth("1/3", 40, false), 40);
}

TEST_F(UiFixture, DrawListFollowsSortOrderAndHierarchyInWindowPixels) {
    HalfEm m;
    ui.setTextMeasurer(&m);
    // Created first but with sort order 1, so it must be drawn after back; its badge comes last in
    // the list.
    SceneObject& front = makeCanvas("front", 1);
    auto& badge = element(front, "badge", {0, 1}, {0, 1}, {20, -30}, {200, 100}, {0, 1}).object().add<Image>();
    badge.setColor({1, 0, 0, 1});
    badge.cornerRadius = 8;
    SceneObject& back = makeCanvas("back", 0);
    auto& bg = imageBox(back, "bg", {0, 0}, {1080, 1920});
    bg.setSprite("backdrop");
    auto& title = box(bg.object(), "title", {0, 0}, {400, 100}).object().add<Text>();
    title.setText("Hello");
    title.fontSize = 40;
    title.alignment = TextAnchor::MiddleCenter;
    title.outline = true;
    auto& faded = imageBox(back, "faded", {0, 0}, {10, 10});
    faded.setColor({0.2f, 0.4f, 0.6f, 1});
    faded.setAlpha(0);
    EXPECT_FLOAT_EQ(faded.color().g, 0.4f) << "fading keeps the colour";
    frame();

    const UiDrawList& dl = ui.drawList();
    EXPECT_EQ(dl.screenSize, Vec2(1080, 1920));
    ASSERT_EQ(dl.commands.size(), 1u + 9u + 1u) << "backdrop, outlined title, badge; nothing for the faded one";
    const UiDrawCommand& b0 = dl.commands[0];
    EXPECT_EQ(b0.kind, UiDrawKind::Triangles);
    EXPECT_EQ(b0.texture, "backdrop");
    EXPECT_EQ(b0.indexCount, 6u);
    EXPECT_EQ(dl.vertices[b0.firstVertex + 1].pos, Vec2(0, 0)) << "upper-left corner at the window's origin";
    EXPECT_EQ(dl.vertices[b0.firstVertex + 1].uv, Vec2(0, 0));
    EXPECT_EQ(dl.vertices[b0.firstVertex + 0].uv, Vec2(0, 1));
    // The nine text commands are eight outline copies followed by the text itself, which therefore
    // sits at index 9, after the backdrop at 0.
    const UiDrawCommand& t = dl.commands[9];
    EXPECT_EQ(t.kind, UiDrawKind::Text);
    EXPECT_EQ(t.text, "Hello");
    EXPECT_FLOAT_EQ(t.fontSize, 40);
    EXPECT_FLOAT_EQ(t.min.x, 540 - 50);  // five half-em characters, centred
    EXPECT_FLOAT_EQ(t.min.y, 960 - 20);
    EXPECT_EQ(dl.commands[1].color, 0xff000000u) << "the outline comes first, in black";
    const UiDrawCommand& r = dl.commands.back();
    EXPECT_EQ(r.kind, UiDrawKind::Rect);
    // Colours are packed with alpha in the top byte and red in the lowest, so opaque red is
    // 0xff0000ff.
    EXPECT_EQ(r.color, 0xff0000ffu);
    // The badge hangs from the upper-left corner with y pointing up, so (20, -30) becomes (20, 30)
    // in window pixels, where y points down.
    EXPECT_EQ(r.min, Vec2(20, 30));
    EXPECT_EQ(r.max, Vec2(220, 130));
    EXPECT_FLOAT_EQ(r.rounding, 8);
    EXPECT_EQ(r.source.get(), &badge.object());
}

TEST_F(UiFixture, MasksClipAndButtonsShowTheirLooks) {
    SceneObject& canvas = makeCanvas();
    auto& mask = box(canvas, "mask", {0, 0}, {200, 100});
    mask.object().add<RectMask>();
    imageBox(mask.object(), "inside", {0, 0}, {500, 500});
    Button& btn = buttonBox(canvas, "btn", {0, 500}, {200, 100});
    btn.pressedScale = 0.9f;
    frame();
    const UiDrawList& dl = ui.drawList();
    ASSERT_EQ(dl.commands.size(), 2u);
    // The mask is centred in 1080 by 1920, so it spans 540 plus or minus 100 by 960 plus or minus
    // 50. The image inside is larger on both axes and is cut to that.
    EXPECT_EQ(dl.commands[0].clipMin, Vec2(440, 910));
    EXPECT_EQ(dl.commands[0].clipMax, Vec2(640, 1010));
    // The button is not a child of the mask, so its clip still starts at the window's origin.
    EXPECT_EQ(dl.commands[1].clipMin, Vec2(0, 0));
    const Vec2 size = dl.commands[1].max - dl.commands[1].min;
    EXPECT_EQ(size, Vec2(200, 100));

    input.scriptTouch(0, TouchPhase::Began, at({0, 500}));
    frame();
    // A reference into the list that frame() rebuilds, so it is used only before the next frame.
    const UiDrawCommand& pressed = ui.drawList().commands[1];
    EXPECT_NEAR(pressed.max.x - pressed.min.x, 180, 1e-3f);
    EXPECT_NEAR((pressed.min.x + pressed.max.x) * 0.5f, 540, 1e-3f) << "shrinks about its pivot";
    EXPECT_NE(pressed.color, 0xffffffffu) << "pressed tint";
    // The touch is released first, so the look tested at the end is the disabled one and not the
    // pressed one.
    input.scriptTouch(0, TouchPhase::Ended, at({0, 500}));
    frame();
    btn.setInteractable(false);
    frame();
    EXPECT_EQ(ui.drawList().commands[1].color >> 24, 128u) << "greyed: half transparent";
}

TEST(UiTypes, RegisteredByName) {
    registerUiTypes();
    for (const char* name : {"RectTransform", "Canvas", "Image", "Text", "Button", "Toggle", "ScrollRect", "Scrollbar",
                             "GridLayout", "RectMask"})
        EXPECT_NE(TypeRegistry::find(name), nullptr) << name;
    const TypeInfo* button = TypeRegistry::find("Button");
    // Stops the test on null, as button is dereferenced on the next lines.
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->findField("onClick"), nullptr);
    std::vector<const FieldInfo*> fields;
    button->allFields(fields);
    bool hasInteractable = false;
    for (auto* f : fields) hasInteractable |= f->name == "interactable";
    EXPECT_TRUE(hasInteractable);
    EXPECT_NE(TypeRegistry::find("Image")->findOperation("SetFillAmount"), nullptr);
}

}  // namespace
}  // namespace puff

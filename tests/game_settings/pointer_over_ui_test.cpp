// The tutorial's pointer test: a press counts as on the UI when anything under it lies on the
// UI layer (5), whatever the event system would say of it.
#include "game/ui/SetTutorialEnemy.h"
#include "tests/ui/ui_fixture.h"

namespace puff::test {
namespace {

struct PointerOverUi : UiFixture {};

TEST_F(PointerOverUi, AnythingOnTheUiLayerUnderThePressCounts) {
    SceneObject& canvas = makeCanvas();
    Image& onUi = imageBox(canvas, "Panel", {0, 300}, {200, 200});
    Image& elsewhere = imageBox(canvas, "World marker", {0, -300}, {200, 200});
    elsewhere.object().layer = 0;
    ASSERT_EQ(onUi.object().layer, MouseOverUILayerObject::UiLayer);
    frame();
    struct Case {
        Vec2 at;
        bool over;
    };
    for (const Case c : {Case{{0, 300}, true}, Case{{0, -300}, false}, Case{{400, 0}, false}}) {
        input.scriptTouch(0, TouchPhase::Began, UiFixture::at(c.at));
        frame();
        EXPECT_EQ(MouseOverUILayerObject::IsPointerOverUIObject(), c.over) << c.at.y;
        input.scriptTouch(0, TouchPhase::Ended, UiFixture::at(c.at));
        frame();
    }
}

}  // namespace
}  // namespace puff::test

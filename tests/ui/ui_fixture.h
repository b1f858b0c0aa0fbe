// A headless engine with input and the UI system, and helpers to build widget trees in code.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace puff::test {

struct UiFixture : ::testing::Test {
    Engine engine;
    Input input{engine, 1080, 1920};
    UiSystem ui{engine};

    Scene& scene() { return engine.scene(); }
    void frame(double dt = 1.0 / 60.0) { engine.frame(dt); }

    SceneObject& makeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        SceneObject& o = scene().createObject(name);
        o.layer = kUiLayer;
        o.add<RectTransform>();
        o.add<Canvas>().sortOrder = sortOrder;
        return o;
    }

    RectTransform& element(SceneObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                           Vec2 size, Vec2 pivot = Vec2(0.5f)) {
        SceneObject& o = scene().createObject(name, &parent.transform());
        o.layer = kUiLayer;
        auto& rt = o.add<RectTransform>();
        rt.setAnchors(anchorMin, anchorMax);
        rt.setPivot(pivot);
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        return rt;
    }
    // A centred box of the given size at a position from the parent's centre.
    RectTransform& box(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
        return element(parent, name, Vec2(0.5f), Vec2(0.5f), pos, size);
    }
    Image& imageBox(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
        return box(parent, name, pos, size).object().add<Image>();
    }
    Button& buttonBox(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
        auto& rt = box(parent, name, pos, size);
        rt.object().add<Image>();
        return rt.object().add<Button>();
    }
    // Screen point of a canvas-unit offset from the screen centre (canvas scale 1 here).
    static Vec2 at(Vec2 fromCentre) { return Vec2(540, 960) + fromCentre; }

    void tap(Vec2 p, int finger = 0) {
        input.scriptTouch(finger, TouchPhase::Began, p);
        frame();
        input.scriptTouch(finger, TouchPhase::Ended, p);
        frame();
    }
};

}  // namespace puff::test

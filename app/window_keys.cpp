/*
 * Acts on the scene for the desktop keys by finding the panel on show and using that panel's own
 * buttons. pressMainButton checks what can lie on top first: the load error, then the settings,
 * then the win, lose and start panels. Only the start panel is answered with a tap fed to the
 * input system instead of a button click.
 */
#include "app/window_keys.h"

#include <string_view>
#include <vector>

#include "app/load_error_view.h"
#include "game/run/RestartButton.h"
#include "game/run/UIManager.h"
#include "game/ui/SettingButton.h"
#include "game/ui/SettingCloseButton.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/data/assets.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace puffapp {

namespace {

bool shown(const puff::Ref<puff::SceneObject>& o) { return o && o->activeInHierarchy(); }

// One matching call name among the button's persistent calls is enough, whatever else the button
// does.
bool calls(const puff::Button& b, const std::vector<std::string_view>& names) {
    for (const puff::PersistentCall& c : b.onClick.persistent)
        for (std::string_view n : names)
            if (c.call == n) return true;
    return false;
}

// Keeps the order of the child search, which decides the button that clickFirst takes when several
// match.
std::vector<puff::Button*> usable(puff::SceneObject& root) {
    std::vector<puff::Button*> all, out;
    root.getAllInChildren(all, false);
    for (auto* b : all)
        if (b->canBeUsed()) out.push_back(b);
    return out;
}

// A RestartButton of the right kind wins over a name match wherever it stands among the children.
// In the second pass the order of buttons decides, not the order of names: a "ClickedNo" button
// found before a "Continue" one is clicked. Returning at once keeps it to one click.
bool clickFirst(puff::SceneObject& root, bool lose) {
    const auto buttons = usable(root);
    for (auto* b : buttons)
        if (auto* r = b->object().get<RestartButton>(); r && r->IsLose == lose) return b->click(), true;
    // The way on without an advertisement: continue on the win panel, "no thanks" on both.
    static const std::vector<std::string_view> win = {"ClickedRestart", "Continue", "ClickedContinue",
                                                      "ClickedNoThanks", "ClickedNo"};
    static const std::vector<std::string_view> lost = {"ClickedNoThanks", "SetToRestart"};
    const std::vector<std::string_view>& names = lose ? lost : win;
    for (auto* b : buttons)
        if (calls(*b, names)) return b->click(), true;
    return false;
}

}  // namespace

bool settingsOpen(puff::Scene& scene) {
    for (SettingCloseButton* c : scene.findAll<SettingCloseButton>())
        if (c->object().activeInHierarchy()) return true;
    return false;
}

bool openSettings(puff::Scene& scene) {
    // The settings button may sit on a panel that is hidden during the ride: it still opens one.
    const auto buttons = scene.findAll<SettingButton>(true);
    if (buttons.empty()) return false;
    // One button is clicked even if the scene holds several, so a single panel opens.
    buttons.front()->ClickButton();
    return true;
}

void closeSettings(puff::Scene& scene) {
    for (SettingCloseButton* c : scene.findAll<SettingCloseButton>()) c->ClickButton();
}

bool pressMainButton(puff::Scene& scene, puff::Input& input) {
    if (pressLoadErrorButton(scene)) return true;
    if (settingsOpen(scene)) {
        closeSettings(scene);
        return true;
    }
    UIManager* ui = UIManager::Instance.get();
    if (!ui) return false;
    // The first panel on show settles the result: a win panel without a usable button gives false
    // and the start panel is not tried.
    if (shown(ui->WinUI)) return clickFirst(*ui->WinUI, false);
    if (shown(ui->LoseUI)) return clickFirst(*ui->LoseUI, true);
    if (shown(ui->StartUI)) {
        // A tap where no widget is, as a finger starting the ride would make.
        const float w = static_cast<float>(input.screenWidth()), h = static_cast<float>(input.screenHeight());
        puff::UiSystem* widgets = puff::UiSystem::instance();
        // Nine points are tried row by row, the middle column first. On a 720x1280 screen that is
        // (360, 576), then (252, 576) and (468, 576), then the row at 448. Points under a widget
        // are skipped; if all nine are covered, the press is not taken and the result is false.
        for (float fy : {0.45f, 0.35f, 0.55f})
            for (float fx : {0.5f, 0.35f, 0.65f}) {
                const puff::Vec2 p{w * fx, h * fy};
                if (widgets && widgets->topmostAt(p)) continue;
                input.scheduleTap(puff::Time::realtime(), p, 0.05, 9);
                return true;
            }
    }
    return false;
}

// Each call makes a new card, so the caller keeps the pointer and destroys the card when the pause
// ends.
puff::SceneObject* showPausedCard(puff::Scene& scene, bool byKey) {
    std::string err;
    puff::TemplateRef t = puff::data::loadTemplate("templates/ui/Paused", err);
    if (!t) {
        puff::log::warn("cannot show the pause card: " + err);
        return nullptr;
    }
    puff::SceneObject& card = scene.instantiate(*t);
    if (!byKey) {
        std::vector<puff::Text*> texts;
        card.getAllInChildren(texts, false);
        // The hint is found by its object's name, so renaming "Hint" in the template would leave
        // its text showing when the desktop paused the game.
        for (puff::Text* text : texts)
            if (text->object().name == "Hint") text->setText("");
    }
    return &card;
}

}  // namespace puffapp

/*
 * Shows a failed level load as a card built from a template and leads its button back into the
 * level loader. The constructor fills a RunHooks slot; a call through that slot reaches
 * showLoadError, which removes earlier cards, fills in the text and hangs backToStart on the
 * button. backToStart clears the cards and runs LevelManager::Init again, so a repeated failure
 * can come round the same way. No pointer to a card is kept: openPanels finds them in the scene by
 * name each time.
 */
#include "app/load_error_view.h"

#include "game/run/LevelManager.h"
#include "game/run/RunHooks.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/assets.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"

namespace puffapp {

namespace {

constexpr const char* kPanel = "LoadError";
constexpr std::size_t kShownReason = 400;  // the card holds a few lines; the log has it whole

// Searches depth first and tests the root itself before its children, so with duplicate names the
// first one met on the way down wins.
puff::SceneObject* childNamed(puff::SceneObject& root, const std::string& name) {
    if (root.name == name) return &root;
    for (puff::Transform* c : root.transform().children())
        if (puff::SceneObject* hit = childNamed(c->object(), name)) return hit;
    return nullptr;
}

// Only parentless canvases named kPanel count, so the template's root must carry that name and a
// Canvas. The result is a separate list, which lets callers destroy cards while walking it.
std::vector<puff::SceneObject*> openPanels(puff::Scene& scene) {
    std::vector<puff::SceneObject*> out;
    for (puff::Canvas* c : scene.findAll<puff::Canvas>())
        if (c->object().name == kPanel && !c->object().transform().parent()) out.push_back(&c->object());
    return out;
}

void backToStart(puff::Scene& scene) {
    for (puff::SceneObject* p : openPanels(scene)) scene.destroy(*p);
    LevelManager* levels = LevelManager::Instance.get();
    if (!levels) return;
    if (levels->Splash) levels->Splash->setActive(false);
    // Asked again: if it fails again the message comes back; if it loads, the run can start.
    levels->Init();
}

}  // namespace

LoadErrorView::LoadErrorView() {
    RunHooks::LevelLoadFailed = [](const std::string& level, const std::string& reason) {
        LevelManager* levels = LevelManager::Instance.get();
        puff::Scene* scene = levels ? levels->scene() : nullptr;
        if (scene) showLoadError(*scene, level, reason);
    };
}

// The slot is emptied whoever filled it last, so keep a single view alive at a time.
LoadErrorView::~LoadErrorView() { RunHooks::LevelLoadFailed = nullptr; }

bool showLoadError(puff::Scene& scene, const std::string& level, const std::string& reason) {
    for (puff::SceneObject* p : openPanels(scene)) scene.destroy(*p);
    std::string err;
    puff::TemplateRef t = puff::data::loadTemplate("templates/ui/LoadError", err);
    if (!t) {
        puff::log::error("cannot show the load error on screen: " + err);
        return false;
    }
    puff::SceneObject& panel = scene.instantiate(*t);
    if (puff::SceneObject* m = childNamed(panel, "Message"))
        if (auto* text = m->get<puff::Text>()) {
            // A reason of 450 characters is shown as its first 400 plus "...", while one of
            // exactly 400 stays whole.
            std::string shown = reason.size() > kShownReason ? reason.substr(0, kShownReason) + "..." : reason;
            text->setText(level + " could not be loaded, so it cannot be played.\n\n" + shown +
                          "\n\nReinstalling the game puts its files right.");
        }
    if (puff::SceneObject* b = childNamed(panel, "Back"))
        if (auto* button = b->get<puff::Button>()) {
            // The handler keeps this address, so the scene must outlive the button.
            puff::Scene* where = &scene;
            button->onClick.add([where] { backToStart(*where); });
        }
    return true;
}

bool pressLoadErrorButton(puff::Scene& scene) {
    for (puff::SceneObject* p : openPanels(scene))
        if (puff::SceneObject* b = childNamed(*p, "Back"))
            if (auto* button = b->get<puff::Button>()) {
                button->click();
                // Stop after one click: the handler destroys the cards that the list still points
                // to.
                return true;
            }
    return false;
}

}  // namespace puffapp

// The message a player sees when a level cannot be loaded: a card over the splash naming the
// level and the reason, with a button back to the start panel (which asks for the level again,
// so a file put right meanwhile loads). Window runs only; headless runs keep to the log.
#pragma once
#include <string>

namespace puff {
class Scene;
}

namespace puffapp {

// Fills the level loader's failure slot for as long as it lives.
class LoadErrorView {
public:
    LoadErrorView();
    ~LoadErrorView();
    LoadErrorView(const LoadErrorView&) = delete;
    LoadErrorView& operator=(const LoadErrorView&) = delete;
};

// Puts the message into `scene` (templates/ui/LoadError); false when even that template is
// missing, and then the reason is only in the log.
bool showLoadError(puff::Scene& scene, const std::string& level, const std::string& reason);
// Presses the message's button when one is on screen.
bool pressLoadErrorButton(puff::Scene& scene);

}  // namespace puffapp

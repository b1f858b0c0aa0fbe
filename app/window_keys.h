// What the desktop keys do to the game: Esc opens or closes the settings panel, Enter and
// Space press the main button of the panel on screen. The window loop reads the keys and
// pauses; these functions act on the scene.
#pragma once

namespace puff {
class Scene;
class SceneObject;
class Input;
}  // namespace puff

namespace puffapp {

// Whether a settings panel is open.
bool settingsOpen(puff::Scene& scene);
// Opens one settings panel (as the settings button does); false when the scene has none.
bool openSettings(puff::Scene& scene);
// Closes every open settings panel through its close button.
void closeSettings(puff::Scene& scene);

// Presses the main button of what is on screen: the load-error message's button, the
// settings panel's close button, the win panel's continue, the lose panel's "no thanks"
// (never the advertisement), or, on the start panel, a press on the playfield that starts
// the ride. False when nothing took it.
bool pressMainButton(puff::Scene& scene, puff::Input& input);

// Puts the "PAUSED" card (templates/ui/Paused) over the game, its hint line saying how to
// play on when `byKey` (P paused it) and empty otherwise (the desktop resumes it); null when
// the template is missing (the title bar still says so).
puff::SceneObject* showPausedCard(puff::Scene& scene, bool byKey);

}  // namespace puffapp

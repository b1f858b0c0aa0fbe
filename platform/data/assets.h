// Data files: JSON scene and template files turned into templates, the asset root, and
// the checks that refuse a bad file with the file, the JSON path and what was wrong.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/template.h"

namespace puff::data {

// Where the game data is: $PUFFSHOT_ASSETS; else assets/ beside the executable (the build
// folder links it there); else ../share/puffshot from the executable's folder (installed);
// else, for a binary inside the build folder or the checkout only, the checkout's assets/.
// Empty when none holds the data, with the places looked at in `tried`.
std::string findAssetRoot(const std::string& executablePath, std::string* tried = nullptr);
void setAssetRoot(std::string root);
const std::string& assetRoot();
// "templates/enemies/Runner" -> "<root>/templates/enemies/Runner.json" (".json" optional).
std::string assetFile(const std::string& assetPath);

// Layer names for "layer": "NoCollision" in data files (index = layer number).
void setLayerNames(const std::array<std::string, 32>& names);
int layerNumber(const std::string& name);  // -1 when unknown

// Loads (and caches) a template asset. Null with `error` set when the file is refused.
[[nodiscard]] TemplateRef loadTemplate(const std::string& assetPath, std::string& error);
// Builds a template from JSON text without caching (`label` names it in messages).
[[nodiscard]] TemplateRef buildTemplate(const std::string& jsonText, const std::string& label, std::string& error);
void clearTemplateCache();

// The engine's scene loader: a scene file is {"objects": [...]}, every root instantiated as
// one batch.
[[nodiscard]] bool loadSceneFile(Scene& scene, const std::string& assetPath, std::string& error);

// Checks one file (a scene, template, level or data asset); every problem goes to `problems`.
[[nodiscard]] bool validateFile(const std::string& filePath, std::vector<std::string>& problems);

}  // namespace puff::data

// Data files: JSON scene and template files turned into templates, the asset root, and
// the checks that refuse a bad file with the file, the JSON path and what was wrong.
#pragma once
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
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
// Forgets the cached templates, the built scenes and the kept parsed files.
void clearTemplateCache();

// A data file parsed (readDataFile, then parseJsonText). While keeping is on, every file
// parsed here is kept by its path and handed out again until its size or modification time
// changes; a file that cannot be read or parsed is never kept, so a fixed file is read
// again. Off by default: the game keeps what it builds instead, and `validate`, which builds
// every file afresh, turns it on. Null with `error` set when the file is refused.
[[nodiscard]] std::shared_ptr<const nlohmann::json> parsedFile(const std::string& file, std::string& error);
void keepParsedFiles(bool on);

// The engine's scene loader: a scene file is {"objects": [...]}, every root instantiated as
// one batch. The scene built from a file is kept and instantiated again at the next load of
// the same file while its size and modification time stay the same.
[[nodiscard]] bool loadSceneFile(Scene& scene, const std::string& assetPath, std::string& error);

// Checks one file (a scene, template, level or data asset); every problem goes to `problems`.
[[nodiscard]] bool validateFile(const std::string& filePath, std::vector<std::string>& problems);

}  // namespace puff::data

// A template: a tree of prototype objects that are never ticked, copied into the scene by
// Scene::instantiate. Data files build them; the content catalogue and fields hold them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/object.h"

namespace puff {

class Template {
public:
    explicit Template(std::string path);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& path() const { return path_; }
    SceneObject& root() const {
        PUFF_ASSERT(!objects_.empty(), "the root of an empty template");
        return *objects_.front();
    }
    // Every object without a parent, in file order (scene files have several).
    std::vector<SceneObject*> roots() const;
    bool empty() const { return objects_.empty(); }
    // A prototype object owned by this template (the first one made is the root).
    SceneObject& makeObject(std::string name, SceneObject* parent);
    // Takes over a prototype tree made elsewhere (its root first).
    void adoptTree(std::vector<std::unique_ptr<SceneObject>> objects);
    std::size_t objectCount() const { return objects_.size(); }

private:
    std::string path_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

// Copies the tree under `source` (live or prototype) into new objects made by `make`, field
// by field, remapping references that point inside the tree. Returns the copies, root first;
// no lifecycle step runs here.
std::vector<std::unique_ptr<SceneObject>> copyTree(const SceneObject& source, Scene* scene);
// The same for several trees at once, so that references between them are remapped too.
// `rootsOut` receives the copied roots in order.
std::vector<std::unique_ptr<SceneObject>> copyForest(const std::vector<SceneObject*>& sources,
                                                     std::vector<SceneObject*>& rootsOut);

}  // namespace puff

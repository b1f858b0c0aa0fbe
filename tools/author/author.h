// The authoring tools on level and template files (JSON): copying the collider set-up of one
// character rig onto another by object names, turning colliders into damageable body parts,
// and the finders of the batch setting tools, which count what they would set. Each answers
// the lines it prints; what changes is written back only when asked.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace author {

struct Report {
    std::vector<std::string> lines;
    int changes = 0;
};

// For each collider in `ref`'s active tree: the first active object of the same name in
// `target` (itself included, depth first) gets a collider of the same kind and shape.
Report copyColliders(const nlohmann::ordered_json& ref, nlohmann::ordered_json& target);
// For each collider in `target`'s active tree: its object gets a DamagiablePart and a
// CharacterPartController listing it.
Report setParts(nlohmann::ordered_json& target);
// Every active object of that name, in file order.
std::vector<const nlohmann::ordered_json*> findByName(const nlohmann::ordered_json& root, const std::string& name);
// Active objects carrying a component of that type.
int countWithComponent(const nlohmann::ordered_json& root, const std::string& type);

}  // namespace author

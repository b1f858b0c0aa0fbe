// Internal to platform/data: the JSON-taking builders shared by the loader and the catalogue.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/template.h"

namespace puff::data {
[[nodiscard]] bool readFile(const std::string& file, std::string& out, std::string& error);
[[nodiscard]] bool parseJson(const std::string& text, const std::string& label, nlohmann::json& out,
                             std::string& error);
[[nodiscard]] TemplateRef buildFromJson(const nlohmann::json& root, const std::string& label, std::string& error,
                                        bool scene);
}  // namespace puff::data

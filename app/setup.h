// Start-up shared by every command: asset root, settings, registered component types.
#pragma once
#include <string>

namespace puffapp {

// Finds assets/, reads settings.json and registers every component type data may name.
bool bootstrapData(const std::string& executable, std::string& error);

}  // namespace puffapp

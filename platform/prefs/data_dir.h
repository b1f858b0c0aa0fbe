// Where saved data lives, and the check that it can be written before anything is saved.
#pragma once
#include <filesystem>
#include <string>

namespace puff {

// The --data-dir value when given, else $XDG_DATA_HOME/puffshot (an absolute path only),
// else ~/.local/share/puffshot. Throws PrefsError when none of them can be found.
std::filesystem::path resolveDataDir(const std::string& dataDirFlag = "");

// The same rule over explicit values (nullptr = variable not set), for tests.
std::filesystem::path resolveDataDir(const std::string& dataDirFlag, const char* xdgDataHome, const char* home);

// Creates the directory (and its parents) when missing and proves that a file can be
// created in it. Throws PrefsError naming the directory and the reason otherwise.
void prepareDataDir(const std::filesystem::path& dir);

}  // namespace puff

// Reading JSON data files safely: only regular files of a sane size, nesting no deeper than
// kMaxJsonDepth (checked while parsing, before anything recurses over the tree), and numbers
// that fit a double. Every error is one line: the file, the JSON path where the reader stopped,
// and a short reason. Used by every reader of data and settings files.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace puff {

// Deeper than this a data file is refused (scene trees are a few levels deep; settings two).
inline constexpr int kMaxJsonDepth = 64;
// Larger than this (bytes) a data file is refused.
inline constexpr long long kMaxJsonFileBytes = 64LL * 1024 * 1024;

// Reads a whole file: refuses what is not a regular file (a folder, a pipe, a device) without
// blocking on it, and anything over kMaxJsonFileBytes. False with "<file>: <reason>" in error.
[[nodiscard]] bool readDataFile(const std::string& file, std::string& out, std::string& error);

// Parses text as JSON under the rules above; `label` names the file in the error
// ("<label>: at /objects/0/children: nesting deeper than 64 levels").
// With `quoteText` false the error never repeats any of the text (a file holding secrets).
[[nodiscard]] bool parseJsonText(const std::string& text, const std::string& label, nlohmann::json& out,
                                 std::string& error, bool quoteText = true);

// readDataFile, then parseJsonText.
[[nodiscard]] bool readJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

}  // namespace puff

// The content catalogue: loads a template by name on a worker thread (reading and parsing
// the file); the main loop polls for completion, and the template is built there.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/core/template.h"

namespace puff::data {

class LoadHandle {
public:
    // True once the load finished, well or not. Call from the main thread; the first call
    // after the worker is done builds the template.
    bool done();
    bool ok();
    TemplateRef result();
    const std::string& error() const;
    const std::string& name() const;

    struct State;
    explicit LoadHandle(std::shared_ptr<State> s) : s_(std::move(s)) {}
    LoadHandle() = default;
    bool valid() const { return s_ != nullptr; }

private:
    std::shared_ptr<State> s_;
};

class Catalogue {
public:
    // Names map to files: "Level5" -> levels/Level5.json, else templates/<name>.json.
    static LoadHandle loadAsync(const std::string& name);
    // Forgets the template (the objects made from it live on).
    static void release(const TemplateRef& t);
    static std::string fileFor(const std::string& name);
    static std::size_t loadedCount();
    // Off: files are read and parsed inside loadAsync, so a load completes at the first
    // poll whatever the machine's speed (headless runs and tests stay reproducible).
    static void setWorkerThread(bool on);
};

}  // namespace puff::data

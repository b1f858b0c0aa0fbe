/*
 * Loads a template in two halves. loadAsync starts the reading and parsing of the file, and the
 * handle's done() later turns the parsed document into a template through buildFromJson. Both
 * halves meet in a State that copies of a handle share, so they all see the same load. Nothing is
 * built until someone polls done(), directly or through ok() or result(). Built templates stay in
 * a map by name until release() is given the same pointer.
 */
#include "platform/data/catalogue.h"

#include <future>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/data/assets.h"
#include "platform/data/json_detail.h"

namespace puff::data {

struct LoadHandle::State {
    std::string name;
    std::string file;
    std::future<std::pair<std::shared_ptr<nlohmann::json>, std::string>> parsed;
    bool finished = false;
    TemplateRef result;
    std::string error;
};

namespace {
bool g_worker = true;

std::map<std::string, TemplateRef>& loaded() {
    static std::map<std::string, TemplateRef> m;
    return m;
}
}  // namespace

bool LoadHandle::done() {
    if (!s_) return false;
    if (s_->finished) return true;
    if (s_->parsed.valid()) {
        if (s_->parsed.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return false;
        // get() empties the future, so it may run only once per load; `finished` keeps later
        // polls, also through a copied handle, from coming back here.
        auto [doc, err] = s_->parsed.get();
        if (doc) {
            s_->result = buildFromJson(*doc, s_->file, s_->error, false);
            if (s_->result) loaded()[s_->name] = s_->result;
        } else {
            s_->error = err;
        }
    }
    s_->finished = true;
    if (!s_->result) log::error("cannot load \"" + s_->name + "\": " + s_->error);
    return true;
}

bool LoadHandle::ok() { return done() && s_->result != nullptr; }
TemplateRef LoadHandle::result() { return ok() ? s_->result : nullptr; }
// Does not poll, so a failure shows here only after done() has seen it.
const std::string& LoadHandle::error() const {
    static const std::string none;
    return s_ ? s_->error : none;
}
const std::string& LoadHandle::name() const {
    static const std::string none;
    return s_ ? s_->name : none;
}

std::string Catalogue::fileFor(const std::string& name) {
    // rfind from position 0 can only match a prefix: "Level5" goes to levels/, "enemies/Level5" to
    // templates/.
    if (name.rfind("Level", 0) == 0) return assetFile("levels/" + name);
    return assetFile("templates/" + name);
}

LoadHandle Catalogue::loadAsync(const std::string& name) {
    auto s = std::make_shared<LoadHandle::State>();
    s->name = name;
    s->file = fileFor(name);
    std::string file = s->file;
    // Reading and parsing happen on a worker; objects are made on the main thread only.
    s->parsed = std::async(g_worker ? std::launch::async : std::launch::deferred,
                           [file]() -> std::pair<std::shared_ptr<nlohmann::json>, std::string> {
                               std::string text, err;
                               if (!readFile(file, text, err)) return {nullptr, err};
                               auto doc = std::make_shared<nlohmann::json>();
                               if (!parseJson(text, file, *doc, err)) return {nullptr, err};
                               return {doc, {}};
                           });
    if (!g_worker) s->parsed.wait();  // deferred: runs here and now
    return LoadHandle(s);
}

void Catalogue::setWorkerThread(bool on) { g_worker = on; }

void Catalogue::release(const TemplateRef& t) {
    auto& m = loaded();
    // The map is keyed by name but the caller holds a pointer, hence the walk.
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it->second == t) {
            m.erase(it);
            return;
        }
}

std::size_t Catalogue::loadedCount() { return loaded().size(); }

}  // namespace puff::data

// Building the state dump with RapidJSON.
#include "platform/automation/state_dump.h"

#include <cxxabi.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <set>
#include <typeinfo>

#include "platform/automation/inspector.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/skeleton/skeleton_node.h"

namespace automation {
namespace {
// Builds one JSON object describing the running game. The built-in fields come first: scene,
// frame, time, visible area, the inspector's UI tree and windows, and the animations found by
// walking the scene. Then the dump event is dispatched with an empty map, and whatever the
// listeners put there is checked and appended. Every value goes through one writer, so the calls
// must follow the order of the JSON text.
constexpr const char* kTag = "dump";

std::string sceneName(const engine::Scene& scene) {
    if (!scene.name().empty()) return scene.name();
    int status = 0;
    // typeid on a reference to a polymorphic object gives the dynamic type, so a scene without a
    // name is reported by its concrete class.
    const char* mangled = typeid(scene).name();
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && readable ? readable : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed here after the copy; on
    // failure the pointer is null and free does nothing.
    std::free(readable);
    return out;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Visible skeletons with an animation on one of their first tracks.
void writeAnimations(Writer& w, const engine::Node& node) {
    // Returning here leaves out the whole subtree, so a visible skeleton under a hidden parent is
    // not listed.
    if (!node.isVisible()) return;
    if (auto* skel = dynamic_cast<const skeleton::SkeletonNode*>(&node)) {
        for (int track = 0; track < 4; ++track) {
            const std::string name = skel->animationOn(track);
            if (name.empty()) continue;
            w.StartObject();
            w.Key("file");
            w.String(skel->jsonFile().c_str());
            w.Key("animation");
            w.String(name.c_str());
            w.Key("track");
            w.Int(track);
            w.Key("playing");
            w.Bool(!skel->isComplete(track));
            w.EndObject();
        }
    }
    for (const auto& child : node.children()) writeAnimations(w, *child);
}

// Writes a JSON text as a value; null (and a logged error) when it is not JSON.
void writeJsonText(Writer& w, const std::string& text, const std::string& what) {
    // The text is parsed and written again rather than pasted in raw, so a malformed field cannot
    // break the JSON around it.
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        PT_LOGE(kTag, "dump field \"%s\" is not valid JSON (at offset %zu); written as null",
                what.c_str(), doc.GetErrorOffset());
        w.Null();
        return;
    }
    doc.Accept(w);
}
}  // namespace

engine::ListenerId addDumpFields(std::function<void(DumpFields&)> fn,
                                 const engine::RefCounted* owner) {
    return engine::Director::instance().events().addCustomListener(
        kDumpEvent,
        [fn = std::move(fn)](void* data) {
            if (data) fn(*static_cast<DumpFields*>(data));
        },
        owner);
}

std::string buildStateDump(Inspector* inspector) {
    engine::Director& d = engine::Director::instance();
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    // The names written by this function. A listener's field with one of them is dropped, as it
    // would put the same key into the object twice; a new built-in field must be added here too.
    std::set<std::string> taken = {"scene", "frame", "time", "visible", "ui", "windows", "animations"};

    w.Key("scene");
    if (engine::Scene* s = d.runningScene())
        w.String(sceneName(*s).c_str());
    else
        w.Null();
    w.Key("frame");
    w.Uint64(d.frameCount());
    w.Key("time");
    w.Double(d.totalTime());
    w.Key("visible");
    w.StartObject();
    w.Key("width");
    w.Double(d.visibleSize().width);
    w.Key("height");
    w.Double(d.visibleSize().height);
    w.EndObject();

    bool wroteUi = false, wroteWindows = false;
    if (inspector) {
        std::string ui = inspector->dumpJson();
        rapidjson::Document doc;
        doc.Parse(ui.c_str(), ui.size());
        if (doc.HasParseError() || !doc.IsObject()) {
            PT_LOGE(kTag, "the UI inspector's dump is not a JSON object; left out");
        } else {
            // Only "ui" and "windows" are copied from the inspector. The flags record which were
            // found, and the code after the loop writes null or an empty array for the others, so
            // both keys are present in the dump.
            for (auto& m : doc.GetObject()) {
                std::string key = m.name.GetString();
                if (key != "ui" && key != "windows") continue;
                w.Key(key.c_str());
                m.value.Accept(w);
                (key == "ui" ? wroteUi : wroteWindows) = true;
            }
        }
    }
    if (!wroteUi) {
        w.Key("ui");
        w.Null();
    }
    if (!wroteWindows) {
        w.Key("windows");
        w.StartArray();
        w.EndArray();
    }

    w.Key("animations");
    w.StartArray();
    if (engine::Scene* s = d.runningScene()) writeAnimations(w, *s);
    w.EndArray();

    // Listeners receive a pointer to this local map, which is valid only during the dispatch.
    // Being a std::map, it yields the fields sorted by name.
    DumpFields fields;
    d.events().dispatchCustom(kDumpEvent, &fields);
    for (const auto& [key, text] : fields) {
        if (taken.count(key)) {
            PT_LOGE(kTag, "dump field \"%s\" would replace a built-in field; left out", key.c_str());
            continue;
        }
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writeJsonText(w, text, key);
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace automation

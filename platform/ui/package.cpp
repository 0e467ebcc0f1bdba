// Packages: the registry, the package file and its item table, and the
// create calls, which hand component items to the component builder
// (platform/ui/component_builder.cpp). Every fault is logged as
//   "<file>: <object>: <fault>"
// and handled by skipping what is broken: a bad package file makes add()
// return null, a bad item is left out.
//
// Sections: 1. registry and paths  2. package file  3. items  4. creation
#include "platform/ui/package.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/director.h"
#include "platform/engine/log.h"
#include "platform/ui/component.h"
#include "platform/ui/component_builder.h"
#include "platform/ui/image.h"
#include "platform/ui/movie_clip.h"
#include "platform/ui/package_json.h"

namespace ui {

namespace {

// ---------------------------------------------------------------------------
// 1. Registry and paths

std::map<std::string, std::unique_ptr<Package>>& registry() {
    // Built on first use, so a call made during static initialisation still finds a ready map.
    // Each Package sits behind its own unique_ptr, so adding or removing other packages does not
    // move it.
    static std::map<std::string, std::unique_ptr<Package>> r;
    return r;
}

// Joins folder and file and folds "." and ".." so files outside the package
// folder ("../../sound/click.mp3") get their plain asset names.
std::string joinPath(const std::string& folder, const std::string& file) {
    // A path starting with "/" is returned as it stands: no folder in front and no folding of "."
    // or "..".
    if (!file.empty() && file[0] == '/') return file;
    std::vector<std::string> parts;
    auto push = [&parts](const std::string& s) {
        size_t start = 0;
        // The bound is <= so that the piece after the last slash is visited too; when the text
        // ends in "/" that piece is empty and is dropped below.
        while (start <= s.size()) {
            size_t slash = s.find('/', start);
            if (slash == std::string::npos) slash = s.size();
            std::string p = s.substr(start, slash - start);
            if (p == "..") {
                // A ".." with nothing left to cancel is kept, so a path that climbs above its
                // start stays distinct: "a" with "../../x" gives "../x", not "x".
                if (!parts.empty() && parts.back() != "..") parts.pop_back();
                else parts.push_back(p);
            } else if (!p.empty() && p != ".") {
                parts.push_back(p);
            }
            start = slash + 1;
        }
    };
    // The folder goes in first because ".." in the file cancels its pieces. "ui/main/" with
    // "../../sound/click.mp3" collects ui and main, drops both, and gives "sound/click.mp3"; with
    // "img/a.png" it gives "ui/main/img/a.png".
    push(folder);
    push(file);
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// ---------------------------------------------------------------------------
// 2. Package file

std::optional<ItemType> itemTypeFromName(const std::string& n) {
    static const std::pair<const char*, ItemType> kTypes[] = {
        {"component", ItemType::Component}, {"image", ItemType::Image},
        {"movieclip", ItemType::MovieClip}, {"sound", ItemType::Sound},
        {"font", ItemType::Font},           {"animation", ItemType::Animation},
        {"misc", ItemType::Misc},
    };
    // The match is exact, case included: "MovieClip" is no type, "movieclip" is.
    for (const auto& [name, type] : kTypes)
        if (n == name) return type;
    return std::nullopt;
}

// One entry of the package file's "items"; nothing when it is broken (the
// fault is logged through f).
std::optional<PackageItem> readItem(Fields& f, const std::string& package, const std::string& folder) {
    PackageItem item;
    item.package = package;
    std::string type;
    if (!f.require("name") || !f.text("name", item.name)) return std::nullopt;
    if (!f.require("type") || !f.text("type", type)) return std::nullopt;
    const auto t = itemTypeFromName(type);
    if (!t) {
        f.fail("unknown item type \"" + type + "\"");
        return std::nullopt;
    }
    item.type = *t;
    // Movie clips take a list of frame files and leave item.file empty; every other type needs one
    // "file".
    if (item.type == ItemType::MovieClip) {
        if (!f.require("frames")) return std::nullopt;
        const JsonValue* frames = f.array("frames");
        if (!frames) return std::nullopt;
        for (const auto& fr : frames->GetArray()) {
            if (!fr.IsString()) {
                f.fail("\"frames\" should hold file names");
                // Stops at the first bad entry, so one faulty list logs one fault. The frames
                // gathered so far are discarded by the failed() test at the end.
                break;
            }
            item.frames.push_back(joinPath(folder, fr.GetString()));
        }
        // An empty list is reported only when no other fault was recorded, since a bad first entry
        // also leaves frames empty.
        if (item.frames.empty() && !f.failed()) f.fail("a movie clip needs at least one frame");
        // Not required: PackageItem starts with 0.1 seconds per frame.
        f.number("interval", item.interval);
    } else {
        std::string rel;
        if (!f.require("file") || !f.text("file", rel)) return std::nullopt;
        item.file = joinPath(folder, rel);
        if (f.text("atlas", rel)) item.atlas = joinPath(folder, rel);
    }
    // Catches the faults that did not return on the spot, such as a frame that is not a string, so
    // a half-read item never reaches the package.
    if (f.failed()) return std::nullopt;
    return item;
}

}  // namespace

// The names carry their article because they are put into sentences, as in "is a sound, which
// makes no object".
const char* itemTypeName(ItemType t) {
    switch (t) {
    case ItemType::Component: return "a component";
    case ItemType::Image: return "an image";
    case ItemType::MovieClip: return "a movie clip";
    case ItemType::Sound: return "a sound";
    case ItemType::Font: return "a font";
    case ItemType::Animation: return "an animation";
    case ItemType::Misc: return "a file";
    }
    return "an item";
}

// Constructor and destructor are defined here, not in the header, because unique_ptr<Impl> needs
// the complete Impl to create and destroy it.
Package::Package() : impl_(std::make_unique<Impl>()) {}
Package::~Package() = default;

// Works in stages: return the package if registered, check the name, read and parse the file, read
// the items, then register. Registration comes last, so a failed call leaves the registry as it
// was and a later call tries the file again.
Package* Package::add(const std::string& name) {
    auto& reg = registry();
    if (auto it = reg.find(name); it != reg.end()) return it->second.get();
    const std::string folder = "ui/" + name + "/";
    const std::string file = folder + "package.json";
    const std::string who = "package \"" + name + "\"";
    if (name.empty() || name.find('/') != std::string::npos) {
        logFault(file, who, "not a package name");
        return nullptr;
    }
    auto text = engine::Director::instance().files().readText(file);
    if (!text) {
        logFault(file, who, "file not found");
        return nullptr;
    }
    rapidjson::Document doc;
    if (!parseJsonObject(doc, *text, file, who)) return nullptr;
    Fields top(doc, file, who);
    if (!top.require("items")) return nullptr;
    const JsonValue* items = top.array("items");
    std::string click;
    top.text("clickSound", click);
    // A fault in the top-level fields rejects the whole package, whereas a fault in one item below
    // only drops that item.
    if (!items || top.failed()) return nullptr;

    std::unique_ptr<Package> pkg(new Package());
    pkg->name_ = name;
    pkg->folder_ = folder;
    for (rapidjson::SizeType i = 0; i < items->Size(); ++i) {
        const JsonValue& e = (*items)[i];
        // Faults are reported under the position, counted from 0, until a readable name is found
        // to replace it.
        std::string iwho = "item #" + std::to_string(i);
        if (!e.IsObject()) {
            logFault(file, iwho, std::string("should be an object, not ") + jsonType(e));
            continue;
        }
        if (e.HasMember("name") && e["name"].IsString()) iwho = std::string("item \"") + e["name"].GetString() + "\"";
        Fields f(e, file, iwho);
        std::optional<PackageItem> read = readItem(f, name, folder);
        if (!read) continue;
        PackageItem& item = *read;
        // The first item with a name wins; later ones are logged and left out, so itemIndex_ and
        // items_ stay one to one.
        if (pkg->item(item.name)) {
            f.fail("a second item with this name");
            continue;
        }
        // The index is taken before the push, when size() is the position the item is about to get
        // (0 for the first). The name must also be used as key before the item is moved away.
        pkg->itemIndex_[item.name] = pkg->items_.size();
        pkg->items_.push_back(std::move(item));
    }
    if (!click.empty()) {
        const PackageItem* it = pkg->item(click);
        pkg->clickSound_ = it ? it->url() : click;
    }
    // Taken before the move, which leaves pkg null. The registry owns the package; callers hold a
    // plain pointer.
    Package* out = pkg.get();
    reg[name] = std::move(pkg);
    return out;
}

// ---------------------------------------------------------------------------
// 3. Items

Package* Package::find(const std::string& name) {
    auto& reg = registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second.get();
}

// Destroys the package, so Package and PackageItem pointers obtained earlier dangle afterwards. An
// unknown name does nothing.
void Package::remove(const std::string& name) { registry().erase(name); }
void Package::removeAll() { registry().clear(); }

// The result points into items_, so it lasts only as long as the package. add() also calls this on
// the package it is still filling, to spot duplicates.
const PackageItem* Package::item(const std::string& name) const {
    auto it = itemIndex_.find(name);
    return it == itemIndex_.end() ? nullptr : &items_[it->second];
}

// Null for a malformed address, a package not added or an unknown item alike, with nothing logged
// here; callers that need the reason must report it themselves.
const PackageItem* Package::itemByUrl(const std::string& url) {
    std::string pkg, item;
    if (!splitUrl(url, pkg, item)) return nullptr;
    Package* p = find(pkg);
    return p ? p->item(item) : nullptr;
}

// Files are not made unique: one used by two items is listed twice.
std::vector<std::string> Package::imageFiles() const {
    std::vector<std::string> files;
    for (const PackageItem& item : items_) {
        if (item.type == ItemType::Image && !item.file.empty()) files.push_back(item.file);
        if (item.type == ItemType::MovieClip) files.insert(files.end(), item.frames.begin(), item.frames.end());
    }
    return files;
}

std::vector<std::string> Package::imageFilesOf(const std::string& component) {
    std::vector<std::string> files, seen;
    const PackageItem* it = item(component);
    if (!it || it->type != ItemType::Component) {
        logFault(folder_ + "package.json", "component \"" + component + "\"", "no such component");
        return files;
    }
    PackageBuilder(*this).collectImages(*it, files, seen);
    return files;
}

// ---------------------------------------------------------------------------
// 4. Creation

Ref<Component> Package::createComponent(const std::string& package, const std::string& name) {
    Package* p = find(package);
    const std::string who = "component \"" + name + "\"";
    if (!p) {
        // The path is spelled out because there is no Package to ask for its folder. Packages are
        // not loaded on demand; add() must come first.
        logFault("ui/" + package + "/package.json", who, "package \"" + package + "\" has not been added");
        return nullptr;
    }
    PackageBuilder b(*p);
    return b.instantiate(name, std::nullopt, p->folder() + "package.json", who);
}

Ref<Object> Package::createObject(const std::string& package, const std::string& name) {
    Package* p = find(package);
    if (!p) {
        logFault("ui/" + package + "/package.json", "item \"" + name + "\"",
                 "package \"" + package + "\" has not been added");
        return nullptr;
    }
    const PackageItem* it = p->item(name);
    if (!it) {
        logFault(p->folder() + "package.json", "item \"" + name + "\"", "no such item");
        return nullptr;
    }
    Ref<Object> obj;
    switch (it->type) {
    // Returns directly, so the setName below applies only to images and movie clips.
    case ItemType::Component: return createComponent(package, name);
    case ItemType::Image: obj = Image::createFromUrl(it->url()); break;
    case ItemType::MovieClip: obj = MovieClip::createFromUrl(it->url()); break;
    default:
        logFault(p->folder() + "package.json", "item \"" + name + "\"",
                 std::string("is ") + itemTypeName(it->type) + ", which makes no object");
        return nullptr;
    }
    if (obj) obj->setName(name);
    return obj;
}

// One setting for the process, not one per package: both calls go through the same reference.
size_t Package::objectLimit() { return objectLimitSetting(); }
void Package::setObjectLimit(size_t limit) { objectLimitSetting() = limit; }

Ref<Object> Package::createObjectFromUrl(const std::string& url) {
    std::string pkg, item;
    if (!splitUrl(url, pkg, item)) {
        PT_LOGE("ui", "\"%s\" is not an address ui://package/item", url.c_str());
        return nullptr;
    }
    return createObject(pkg, item);
}

bool Package::buildInto(Component& target, const std::string& name) {
    const PackageItem* it = item(name);
    if (!it || it->type != ItemType::Component) {
        logFault(folder_ + "package.json", "component \"" + name + "\"", "no such component item");
        return false;
    }
    auto& stack = buildStack();
    // Components are compared by file, so two items naming the same file count as one. The test
    // comes before the target is touched, so a refused call leaves it unchanged.
    if (std::find(stack.begin(), stack.end(), it->file) != stack.end()) {
        logFault(it->file, "component \"" + name + "\"", "component contains itself");
        return false;
    }
    // Set before the body is built, so the target keeps this source even when buildBody returns
    // false.
    target.setSource(name_, name);
    PackageBuilder b(*this);
    return b.buildBody(target, *it);
}

}  // namespace ui

// checkFirstScreens: loads the package, builds the first screens' components
// (decoding their pictures) and checks that every other picture of the
// package is there and readable as an image, without decoding it: those are
// decoded while the loading screen shows. Where the assets are still
// arriving (a browser page fetches all but the loading screen's while it
// plays), only what is there is checked: the loading screen waits for the
// rest (loading_scene.h).
#include "app/startup_check.h"

#include "platform/engine/director.h"
#include "platform/engine/texture.h"
#include "platform/ui/component.h"
#include "platform/ui/package.h"

namespace {
constexpr const char* kPackage = "tessra";
}

std::string checkFirstScreens() {
    const std::string packageFile = std::string("ui/") + kPackage + "/package.json";
    const ui::Package* package = ui::Package::add(kPackage);
    if (!package) return "the UI package " + packageFile + " cannot be loaded";
    for (const char* name : {"loading", "main", "block"}) {
        if (!package->item(name)) return "the UI package " + packageFile + " has no item \"" + name + "\"";
    }
    const engine::FileUtils& files = engine::Director::instance().files();
    const bool arriving = files.arriving();
    for (const char* name : {"loading", "main"}) {
        if (arriving && std::string(name) != "loading") continue;
        if (!ui::Package::createComponent(kPackage, name))
            return "the UI component " + package->item(name)->file + " cannot be built";
    }
    engine::TextureCache& textures = engine::Director::instance().textures();
    // A picture not there yet while the assets arrive is not missing.
    const auto missing = [&](const std::string& file) {
        return !textures.readable(file) && !(arriving && !files.exists(file));
    };
    for (const ui::PackageItem& item : package->items()) {
        if (item.type == ui::ItemType::Image && missing(item.file))
            return "the image " + item.file + " (" + item.url() + ") cannot be loaded";
        if (item.type == ui::ItemType::MovieClip) {
            for (const std::string& frame : item.frames)
                if (missing(frame)) return "the image " + frame + " (a frame of " + item.url() + ") cannot be loaded";
        }
    }
    return {};
}

// checkFirstScreens: loads the package, builds the first screens' components
// (decoding their pictures) and checks that every other picture of the
// package is there and readable as an image, without decoding it: those are
// decoded while the loading screen shows.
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
    for (const char* name : {"loading", "main"}) {
        if (!ui::Package::createComponent(kPackage, name))
            return "the UI component " + package->item(name)->file + " cannot be built";
    }
    engine::TextureCache& textures = engine::Director::instance().textures();
    for (const ui::PackageItem& item : package->items()) {
        if (item.type == ui::ItemType::Image && !textures.readable(item.file))
            return "the image " + item.file + " (" + item.url() + ") cannot be loaded";
        if (item.type == ui::ItemType::MovieClip) {
            for (const std::string& frame : item.frames)
                if (!textures.readable(frame)) return "the image " + frame + " (a frame of " + item.url() + ") cannot be loaded";
        }
    }
    return {};
}

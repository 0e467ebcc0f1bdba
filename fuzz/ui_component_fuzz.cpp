// UI component files: any text as the package's "main" component builds a
// component (within the object limit of one build) or is refused, and a
// built one switches its controllers' pages.
#include <cstdint>

#include "fuzz/ui_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UiPackageCopy& copy = fuzz::UiPackageCopy::shared();
    copy.write("main.json", data, size);
    ui::Package::removeAll();
    if (!ui::Package::add("tessra")) return 0;
    ui::Ref<ui::Component> main = ui::Package::createComponent("tessra", "main");
    if (!main) return 0;
    PT_FUZZ_CHECK(fuzz::objectsBelow(*main) <= ui::Package::objectLimit());
    // Every page of the controllers the game switches.
    for (const char* name : {"button", "c1", "gameover", "progressbar_box", "prop", "star"}) {
        ui::Controller* c = main->controller(name);
        for (size_t page = 0; c && page < c->pageCount(); ++page) c->setSelectedIndex(static_cast<int>(page));
    }
    return 0;
}

// The UI package file ("package.json"): any text gives a package or a logged
// refusal, and components are made from whatever items it lists, each within
// the object limit of one build.
#include <cstdint>

#include "fuzz/ui_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UiPackageCopy& copy = fuzz::UiPackageCopy::shared();
    copy.write("package.json", data, size);
    ui::Package::removeAll();
    ui::Package* package = ui::Package::add("tessra");
    if (!package) return 0;
    int made = 0;
    for (const ui::PackageItem& item : package->items()) {
        if (item.type != ui::ItemType::Component && item.type != ui::ItemType::Image) continue;
        if (ui::Ref<ui::Object> o = ui::Package::createObjectFromUrl(item.url()))
            PT_FUZZ_CHECK(fuzz::objectsBelow(*o) <= ui::Package::objectLimit());
        if (++made == 4) break;
    }
    return 0;
}

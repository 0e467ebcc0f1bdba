// The component builder: makes a component item's objects from its JSON
// file (the controllers, the children of every kind, their gears, the
// transitions, a button's or a progress bar's own fields), and lists the
// image files a component shows. Faults are logged as "<file>: <object>:
// <fault>" and what is broken is left out (see package.h).
//
// A build counts the objects it makes across the components it contains,
// up to Package::objectLimit(), and refuses a component that contains itself.
// Internal to platform/ui: Package is its only caller. Main thread only.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/gear.h"
#include "platform/ui/package.h"
#include "platform/ui/package_json.h"

namespace ui {

class Button;
class ProgressBar;

struct Package::Impl {
    // Parsed component files by file name; null when the file is broken (so
    // it is reported each time it is asked for, but parsed once).
    std::map<std::string, std::shared_ptr<rapidjson::Document>> docs;
};

class PackageBuilder {
public:
    explicit PackageBuilder(Package& pkg) : pkg_(pkg) {}

    // A component by reference (item name of this package or an address).
    Ref<Component> instantiate(const std::string& ref, std::optional<Kind> forced,
                               const std::string& fromFile, const std::string& who);
    // Builds a component item's file into target; false when the file is
    // missing or broken at its top level.
    bool buildBody(Component& target, const PackageItem& item);

    // Appends the image files the component item shows (see imageFilesOf).
    void collectImages(const PackageItem& item, std::vector<std::string>& files,
                       std::vector<std::string>& seen);

private:
    std::shared_ptr<rapidjson::Document> document(const PackageItem& item);
    Ref<Object> buildChild(const JsonValue& entry, size_t index, const std::string& file);
    Ref<Object> buildGraph(Fields& f);
    Ref<Object> buildImage(Fields& f);
    Ref<Object> buildMovieClip(Fields& f);
    Ref<Object> buildText(Fields& f, bool hasSize);
    Ref<Object> buildLoader(Fields& f);
    Ref<Object> buildComponentChild(Fields& f, Kind kind, const std::string& file, const std::string& who);
    void readGears(Object& obj, Fields& f);
    bool readGearValue(GearProperty p, const JsonValue& v, GearValue& out, std::string& fault);
    void readControllers(Component& target, Fields& f);
    void readTransitions(Component& target, Fields& f);
    void readButton(Button& b, Fields& f);
    void readProgress(ProgressBar& b, Fields& f);
    std::string fontRef(const std::string& ref) const;

    Package& pkg_;
};

// Component files being built, across packages: a component that contains
// itself (directly or not) would otherwise recurse forever.
std::vector<std::string>& buildStack();
// The objects one build may make (Package::objectLimit()).
size_t& objectLimitSetting();

}  // namespace ui

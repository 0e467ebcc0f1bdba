// UI packages: a folder "ui/<name>/" of the assets (found through the
// engine's file search paths) with a package file "package.json" listing the
// items (components, images, movie clips, sounds, fonts, animations) and one
// JSON file per component. The format is described in assets/README.md.
//
// Packages are process-wide: add() loads a package once (adding it again
// changes nothing) and it stays until remove()/removeAll(). Objects are made
// from items by name or by address "ui://package/item".
//
// Bad input never crashes: a missing or malformed package or component file
// logs an error naming the file, the object and the fault, and the create
// call returns null; inside a component, a bad child object (unknown kind,
// wrong type, missing required field, reference to a missing component) is
// logged and skipped while the rest is built.
//
// One build (a create call, or buildInto) makes at most objectLimit()
// objects, counting those of the components it contains at every depth:
// eight small files each holding ten of the next would make ten million.
// Passing the limit fails the whole build (null, an error naming the file
// where it was passed); a flat component of 300,000 children still loads.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

class Component;

constexpr size_t kMaxObjectsPerBuild = 500000;

enum class ItemType { Component, Image, MovieClip, Sound, Font, Animation, Misc };
const char* itemTypeName(ItemType t);

struct PackageItem {
    std::string package;
    std::string name;
    ItemType type = ItemType::Misc;
    // The item's file as the engine's FileUtils finds it ("ui/pkg/img/a.png"):
    // component file, image, sound, font, animation data. "" when none.
    std::string file;
    std::string atlas;                // animations: the atlas file
    std::vector<std::string> frames;  // movie clips: frame image files
    float interval = 0.1f;            // movie clips: seconds per frame
    std::string url() const { return "ui://" + package + "/" + name; }
};

class Package {
public:
    // Loads "ui/<name>/package.json"; returns the package (the same one when
    // already added) or null with an error in the log.
    static Package* add(const std::string& name);
    static Package* find(const std::string& name);
    static void remove(const std::string& name);
    static void removeAll();

    // "ui://package/item" -> the item, or null (the package must be added).
    static const PackageItem* itemByUrl(const std::string& url);
    // A component item of an added package, built; null and an error when the
    // package, the item or its file is missing or broken.
    static Ref<Component> createComponent(const std::string& package, const std::string& name);
    // Any item that makes an object: a component, an image or a movie clip.
    static Ref<Object> createObject(const std::string& package, const std::string& name);
    static Ref<Object> createObjectFromUrl(const std::string& url);
    // The objects one build may make (kMaxObjectsPerBuild unless set; tests
    // and the fuzz targets use small ones).
    static size_t objectLimit();
    static void setObjectLimit(size_t limit);

    ~Package();
    const std::string& name() const { return name_; }
    // The package folder as FileUtils finds it ("ui/<name>/").
    const std::string& folder() const { return folder_; }
    const PackageItem* item(const std::string& name) const;
    const std::vector<PackageItem>& items() const { return items_; }
    // The image files of its image and movie clip items, in item order (for
    // preloading them).
    std::vector<std::string> imageFiles() const;
    // The image files a component item shows when built: its image and movie
    // clip children's, and those of the components it contains (of any added
    // package), each once. Empty, with the fault logged, for a broken file.
    // The files read here are not read again when the component is built.
    std::vector<std::string> imageFilesOf(const std::string& component);
    // The click sound of this package's buttons (an item address or a file,
    // "" for none); the package file's "clickSound".
    const std::string& clickSound() const { return clickSound_; }

    // Builds a component item into an existing component (game views that
    // derive from Component use this); false and an error on failure.
    bool buildInto(Component& target, const std::string& name);

    struct Impl;

private:
    friend class PackageBuilder;
    Package();
    std::string name_, folder_, clickSound_;
    std::vector<PackageItem> items_;
    std::unordered_map<std::string, size_t> itemIndex_;  // name -> position in items_
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui

// Atlas: one page image and the named rectangles (regions) cut from it, read
// from our ".atlas" text format (documented in assets/README.md):
//
//   # comment
//   page.png                       first line: the page image, next to the atlas
//   name x y width height          one region per line, pixels, y down
//   name x y width height ox oy    optional offsets of the drawn image, y down
//
// Owns: the parsed regions and a reference to the page texture.
// Must not touch: anything outside the engine's files and texture cache.
// Lifetime: reference counted; skeleton nodes keep their atlas alive. A fault
// in the file is logged with the file, the line and what is wrong; the faulty
// line is skipped and the rest of the atlas stays usable. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/engine/texture.h"

namespace skeleton {

struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, y down from the page's top-left
    float offsetX = 0, offsetY = 0;            // shift of the drawn image, pixels, y down
    int line = 0;                              // where the atlas defines it, for messages
};

class Atlas : public engine::RefCounted {
public:
    // Reads `file` through the engine's search paths, parses it and loads its
    // page image (relative to the atlas's folder) through the texture cache.
    // Null, with an error, when the file cannot be read or names no page.
    // A missing page image is logged and leaves page() null; regions that do not
    // fit inside the page are logged and dropped.
    static engine::Ref<Atlas> load(const std::string& file);
    // Parses atlas text without loading the page; `file` names it in errors.
    // Null, with an error, when the text names no page.
    static engine::Ref<Atlas> parse(const std::string& text, const std::string& file);

    const std::string& file() const { return file_; }
    // The page image as written in the atlas, and as looked up (atlas folder + name).
    const std::string& pageName() const { return pageName_; }
    std::string pagePath() const;
    engine::Texture* page() const { return page_.get(); }

    // The region, or null when the atlas has none of that name.
    const AtlasRegion* region(const std::string& name) const;
    const std::vector<AtlasRegion>& regions() const { return regions_; }

private:
    Atlas() = default;
    void attachPage(engine::Ref<engine::Texture> page);

    std::string file_;
    std::string pageName_;
    engine::Ref<engine::Texture> page_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace skeleton

// The UI targets' package: a copy of the game's package "tessra" in a
// temporary assets folder searched before the game's own, so a target can
// replace one of its files with the fuzz input and build from it. Builds
// are held to a small object limit (the game's package needs a few hundred)
// so inputs that fan out stay fast; whatever is built must stay under it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/ui/ui.h"

namespace fuzz {

constexpr size_t kFuzzObjectLimit = 20000;

// The UI objects below `o` (its children, theirs, ...).
inline size_t objectsBelow(ui::Object& o) {
    ui::Component* c = o.as<ui::Component>();
    if (!c) return 0;
    size_t n = 0;
    for (ui::Object* child : c->children()) n += 1 + objectsBelow(*child);
    return n;
}

class UiPackageCopy {
public:
    UiPackageCopy() {
        quietLog();
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("pt-fuzz-ui-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "ui");
        fs::copy(fs::path(PT_ASSETS_DIR) / "ui" / "tessra", dir_ / "ui" / "tessra", fs::copy_options::recursive);
        headless::HeadlessPlatform::Options o;
        o.assetsDir = dir_.string();
        platform_ = std::make_unique<headless::HeadlessPlatform>(std::move(o));
        platform_->director().files().addSearchPath(PT_ASSETS_DIR);
        ui::Package::setObjectLimit(kFuzzObjectLimit);
        folder() = dir_;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
    }
    // Made once and kept to the end of the run: the package registry and the
    // director are process-wide and may go before any static of ours.
    static UiPackageCopy& shared() {
        static auto* copy = new UiPackageCopy();
        return *copy;
    }
    // Replaces a file of the package ("package.json", "main.json").
    void write(const std::string& file, const uint8_t* data, size_t size) {
        std::ofstream(dir_ / "ui" / "tessra" / file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    static std::filesystem::path& folder() {
        static std::filesystem::path f;
        return f;
    }
    std::filesystem::path dir_;
    std::unique_ptr<headless::HeadlessPlatform> platform_;
};

}  // namespace fuzz

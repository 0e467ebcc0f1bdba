// File access for the game: asset lookup through search paths (the assets
// folder first), whole-file reads, and the writable folder where records and
// other player files live. A backend configures the paths at start-up.
// Main thread only.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    virtual ~FileUtils() = default;

    // Search paths are folders tried in order for a relative name.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The full path of name: itself when absolute, else the first search path
    // that has it; "" when nothing is found.
    virtual std::string fullPathFor(const std::string& name) const;
    virtual bool exists(const std::string& name) const;
    // The whole file, or nothing when it cannot be read.
    virtual std::optional<std::string> readText(const std::string& name) const;

    // Whether assets are still on their way (a browser page fetches most of
    // them while its loading screen plays): a file missing now may be there
    // later. The backend that fetches them says so; by default nothing is.
    void setArriving(std::function<bool()> arriving) { arriving_ = std::move(arriving); }
    bool arriving() const { return arriving_ && arriving_(); }

    // The writable folder, always ending with '/'. Created on first use.
    void setWritablePath(const std::string& path);
    const std::string& writablePath() const { return writablePath_; }
    // Writes a whole file (an absolute path, or one relative to the writable
    // folder); returns false on failure.
    virtual bool writeFile(const std::string& path, const std::string& data);
    // Removes a file (an absolute path, or one relative to the writable
    // folder); returns whether it existed and was removed. Never a folder.
    virtual bool removeFile(const std::string& path);
    // Opens a regular file as a C stream: for reading ("rb"), or for writing
    // ("wb": created, or emptied). Anything else under the name (a FIFO, a
    // device, a folder) is refused, without blocking on it: null, as for a
    // file that cannot be opened. The caller closes the stream.
    static std::FILE* openRegularFile(const std::string& path, bool forWriting);

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_ = "./";
    std::function<bool()> arriving_;
};

}  // namespace engine

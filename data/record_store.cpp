// RecordStore: the record path rule and the guarded open, delete and exists.
#include "data/record_store.h"

#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace {
// Maps a record name to a path in the writable folder and opens, probes or deletes the file there.
// The three file operations all get their path from pathFor, which screens the name first, so a
// refused name ends in null or false with no file touched.
constexpr const char* kTag = "RecordStore";

const char* refusal(const std::string& name) {
    if (name.empty()) return "empty name";
    // fopen reads the path through c_str(), which would stop at a zero byte and drop the "_db"
    // ending.
    if (name.find('\0') != std::string::npos) return "name holds a zero byte";
    if (name.find_first_of("/\\") != std::string::npos) return "name holds a path separator";
    if (name.find("..") != std::string::npos) return "name holds \"..\"";
    return nullptr;
}
}  // namespace

std::string RecordStore::pathFor(const std::string& name) {
    if (const char* why = refusal(name)) {
        PT_LOGE(kTag, "record \"%s\" refused: %s", name.c_str(), why);
        return "";
    }
    // Joined as is, so writablePath() has to end in its own separator.
    return engine::Director::instance().files().writablePath() + name + "_db";
}

std::FILE* RecordStore::openRecordStore(const std::string& name, RMS_Operator mode) {
    std::string path = pathFor(name);
    if (path.empty()) return nullptr;
    // Only a regular file is a record: a FIFO or a device under the name
    // would block or feed the readers for ever.
    return engine::FileUtils::openRegularFile(path, mode != 0);
}

bool RecordStore::deleteFile(const std::string& name) {
    std::string path = pathFor(name);
    if (path.empty()) return false;
    return engine::Director::instance().files().removeFile(path);
}

bool RecordStore::isExis(const std::string& name) {
    std::string path = pathFor(name);
    if (path.empty()) return false;
    RecordFile f(engine::FileUtils::openRegularFile(path, false));
    return f != nullptr;
}

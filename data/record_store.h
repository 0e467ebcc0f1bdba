// RecordStore: finds, opens and removes the small binary record files kept in
// the engine's writable folder. The game only reads one, once, to take over
// an older best score.
//
// Owns: the path rule, writable folder + record name + "_db". Must not touch:
// any file outside the writable folder. Record names are outside input, so a
// name that is empty or holds '/', '\\', ".." or a zero byte is refused (logged,
// null / false) and can never reach outside the folder.
//
// Lifetime: openRecordStore hands the caller an open stream that the caller
// must close; wrap it in a RecordFile to have that done on scope exit.
// Main thread only.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// The open mode of a record: 0 reads ("rb"), any other value writes ("wb",
// created or truncated).
using RMS_Operator = int;
inline constexpr RMS_Operator kRecordRead = 0;
inline constexpr RMS_Operator kRecordWrite = 1;

struct RecordFileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using RecordFile = std::unique_ptr<std::FILE, RecordFileCloser>;

class RecordStore {
public:
    // The open stream, or null when the name is refused or the file cannot
    // be opened.
    static std::FILE* openRecordStore(const std::string& name, RMS_Operator mode);
    // Removes the record's file; false when refused or nothing was removed.
    static bool deleteFile(const std::string& name);
    // Whether the record's file can be opened for reading. Creates nothing.
    static bool isExis(const std::string& name);

    // The record's full path, or "" when the name is refused (logged).
    static std::string pathFor(const std::string& name);
};

// RemoteConfig: the remote-configuration values the game reads
// (getRemoteConfigBoolean/Double/Int) and the desktop host's own switches,
// from a JSON file laid over documented defaults (the table in
// platform/hosts/desktop/README.md). The desktop and web hosts answer the game
// from it; the simulator reads its configurations with it.
//
// Owns: the defaults and the file reader. A file that cannot be read, is not
// JSON or not an object is a logged error naming the file and the fault, and
// every default stays in force; a value of the wrong type for a known key is a
// logged error naming the file and the key, and that key keeps its default.
// Keys the defaults do not know are taken as the file gives them.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace puzzle {

class RemoteConfig {
public:
    enum class Kind { Bool, Number, Text };
    struct Entry {
        Kind kind = Kind::Number;
        bool b = false;
        double number = 0;
        std::string text;
    };
    struct Default {
        const char* key;
        Kind kind;
        const char* value;  // "true"/"false", a decimal number, or the text
    };

    // The defaults, in the order of the documentation table.
    static const std::vector<Default>& defaults();

    RemoteConfig();  // holds the defaults
    // Lays the file's values over the defaults; false (logged) when the file
    // could not be used as a whole. Errors of single keys are logged but do
    // not make it false.
    bool loadFile(const std::string& path);
    // The same from text; `source` names it in errors.
    bool loadText(const std::string& json, const std::string& source);

    // Typed reads as the host answers them. Unknown keys read as false, 0.0,
    // 0 and "". Numbers convert: a bool from a number is "not zero", an int
    // from a number is truncated and clamped to the int range.
    bool getBool(const std::string& key) const;
    double getDouble(const std::string& key) const;
    int getInt(const std::string& key) const;
    std::string getText(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }

private:
    std::map<std::string, Entry> values_;
};

}  // namespace puzzle

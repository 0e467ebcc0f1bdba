// RemoteConfig: the remote-configuration values the game reads
// (getRemoteConfigBoolean/Double/Int) and the desktop host's own switches,
// from a JSON file laid over the defaults of remote_value_table.h. The
// desktop and web hosts answer the game from it; the simulator reads its
// configurations with it.
//
// Owns: the file reader. A file that cannot be read, is not
// JSON or not an object is a logged error naming the file and the fault, and
// every default stays in force; a value of the wrong type for a known key is a
// logged error naming the file and the key, and that key keeps its default.
// Keys the defaults do not know are taken as the file gives them. Both kinds
// of fault are kept as problems() too, for a reader that refuses them (the
// simulator), with the nearest known key for a misspelt one.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "puzzle/remote_value_table.h"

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
    using Default = RemoteValueRow;

    // The defaults: the table of remote_value_table.h.
    static const std::vector<Default>& defaults() { return remoteValueTable(); }
    // How a file's value of the row's type reads (an int and a double are numbers).
    static Kind kindOf(const Default& d);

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

    // A fault of one key in the files loaded so far (each is also logged).
    struct Problem {
        enum class What { UnknownKey, WrongType } what;
        std::string key;
        std::string message;  // names the source and the key; suggests a known key
    };
    const std::vector<Problem>& problems() const { return problems_; }
    // The default of a key; null for a key the defaults do not know.
    static const Default* defaultOf(const std::string& key);
    // The known key nearest to `key` (at most two letters or a third of them
    // changed), "" when none is that close.
    static std::string nearestKnownKey(const std::string& key);

    // A number as short as it reads back exactly ("0.5", "200").
    static std::string numberText(double value);
    // Sets a number (a boolean key takes "not zero"), as a file would.
    void setNumber(const std::string& key, double value);

    // A value in force, as text: "true"/"false", a number as short as it
    // reads back exactly, a text as it is.
    struct Setting {
        std::string key, value;
        bool isDefault = true;  // the same as the default (false for a key the defaults do not know)
    };
    // Every key in force: the defaults' table order, then other keys by name.
    std::vector<Setting> settings() const;

private:
    std::map<std::string, Entry> values_;
    std::vector<Problem> problems_;
};

}  // namespace puzzle

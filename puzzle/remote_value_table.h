// The table of remote values: every key our own hosts answer through
// getRemoteConfigBoolean/Double/Int, and the desktop hosts' own switches,
// with its type, the default our hosts answer and what it does.
//
// Owns: the one place such a default is written. The desktop and web hosts
// and the simulator answer from it (remote_config.h), the Java desktop host
// gets it as a generated class (remote_values_java.cpp), the tests' fake host
// answers it for a key a test did not set, and a test holds the table in
// platform/hosts/desktop/README.md to markdownTable().
// These are the hosts' answers, not the game's: a host without the method
// gives the game its own fixed fallbacks (host/host_sdk.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace puzzle {

struct RemoteValueRow {
    enum class Type { Bool, Int, Double, Text };
    const char* key;
    Type type;
    const char* value;   // "true"/"false", a decimal number, or the text itself
    const char* effect;  // what it does, as the README's table says it
};

// Every row, in the README's order.
const std::vector<RemoteValueRow>& remoteValueTable();
// The row of a key; null for a key the table does not know.
const RemoteValueRow* findRemoteValue(std::string_view key);
// "bool", "int", "double" or "text", as the README names them.
const char* typeName(RemoteValueRow::Type type);
// The README's table: its header, its rule and one line a row.
std::string markdownTable();

}  // namespace puzzle

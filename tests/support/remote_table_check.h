// Holds the installed host to the table of remote values: asks it, through
// the game's own host calls, for every boolean and number of the table and
// for the version text (getConfig(8), "desktop_version"), and lists each
// answer that is not the row's default. The other text rows are not answered
// through the game's calls, so they are left to each host's tests.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_sdk.h"
#include "puzzle/remote_value_table.h"

namespace testsupport {

inline std::vector<std::string> answersApartFromTheTable() {
    using T = puzzle::RemoteValueRow::Type;
    std::vector<std::string> out;
    for (const auto& row : puzzle::remoteValueTable()) {
        std::string answer;
        switch (row.type) {
            case T::Bool: answer = host::getRemoteConfigBoolean(row.key) ? "true" : "false"; break;
            case T::Int: answer = std::to_string(host::getRemoteConfigInt(row.key)); break;
            case T::Double:
                if (host::getRemoteConfigDouble(row.key) != std::strtod(row.value, nullptr))
                    answer = std::to_string(host::getRemoteConfigDouble(row.key));
                else
                    answer = row.value;
                break;
            case T::Text:
                if (std::string(row.key) != "desktop_version") continue;
                answer = host::getConfig(8);
                break;
        }
        if (answer != row.value)
            out.push_back(std::string(row.key) + ": \"" + answer + "\", the table says \"" + row.value + "\"");
    }
    return out;
}

}  // namespace testsupport

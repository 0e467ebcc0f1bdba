// The remote values' table and its README form.
#include "puzzle/remote_value_table.h"

namespace puzzle {

// The table is built at the first call and then lives until the program ends, so references and
// row pointers taken from it stay valid. Row order matters: the README table and the settings list
// follow it. Values are written as text whatever their type, and must be readable as the type
// beside them.
const std::vector<RemoteValueRow>& remoteValueTable() {
    using T = RemoteValueRow::Type;
    // Chosen for a pleasant desktop game (platform/hosts/desktop/README.md
    // says why each); our own hosts ship both modes, so the switch is on.
    static const std::vector<RemoteValueRow> table = {
        {"mode_policy_start", T::Int, "200",
         "helped trays while the score is below 200 + 50 x games played ..."},
        {"mode_policy_step", T::Int, "50", "... so a returning player is helped a little longer ..."},
        {"mode_policy_end", T::Int, "1500", "... never at or beyond 1500 points ..."},
        {"use_policy_time", T::Int, "240", "... and only during a game's first 4 minutes"},
        {"mode_policy_revive_bonus", T::Int, "150", "helped trays for the first 150 points after a revive"},
        {"create_star_score", T::Int, "300", "a star slot every 300 points"},
        {"score_revive", T::Double, "0.5", "a revive is offered once the score reached half the best score"},
        {"has_revive", T::Bool, "true",
         "at most one revive a game (false: a revive at every loss that qualifies)"},
        {"box", T::Bool, "true", "boxes not opened when the bar fills go onto the pile"},
        {"challenge_entry", T::Bool, "true",
         "the classic screen shows the mode switch \"n181\" and the game-over invitation, which open the challenge "
         "mode"},
        {"desktop_video_available", T::Bool, "true", "`hasRewardAd`: rewarded videos can be shown"},
        {"desktop_interstitial_available", T::Bool, "false",
         "`hasRewardedInterstitial`: rewarded interstitials can be shown (with them the revive's video "
         "starts by itself when the countdown ends; off, the player presses the button and the countdown's "
         "end declines)"},
        {"desktop_version", T::Text, "1.0.0", "`getConfig(8)`, the version text (must hold no \"_\" or \",\")"},
        {"desktop_auto_video", T::Text, "", "\"watch\" or \"close\": every video is answered at once without the panel"},
    };
    return table;
}

// A plain scan in table order compares whole keys, case included, so "Box" does not find "box".
// The result points into the shared table: callers must not free it, and null means the key is
// unknown.
const RemoteValueRow* findRemoteValue(std::string_view key) {
    for (const auto& row : remoteValueTable())
        if (key == row.key) return &row;
    return nullptr;
}

const char* typeName(RemoteValueRow::Type type) {
    switch (type) {
        case RemoteValueRow::Type::Bool: return "bool";
        case RemoteValueRow::Type::Int: return "int";
        case RemoteValueRow::Type::Double: return "double";
        case RemoteValueRow::Type::Text: return "text";
    }
    // Reached only by a value outside the enumeration, since each named type returns above.
    return "?";
}

// Builds one header and one line per row, so the box row starts as | "box" | bool | true |. Cells
// are copied without escaping, so a row's texts must contain no vertical bar or line break.
std::string markdownTable() {
    std::string out = "| Key | Type | Default | Effect in the game |\n|---|---|---|---|\n";
    for (const auto& row : remoteValueTable()) {
        // Text defaults are quoted so that an empty one shows as a pair of quotes instead of a
        // blank cell.
        const bool text = row.type == RemoteValueRow::Type::Text;
        out += std::string("| \"") + row.key + "\" | " + typeName(row.type) + " | " + (text ? "\"" : "") +
               row.value + (text ? "\"" : "") + " | " + row.effect + " |\n";
    }
    return out;
}

}  // namespace puzzle

// The window's size remembered between runs: "window.txt" in the player's
// data folder, one line "WIDTHxHEIGHT" in window points. A missing or bad
// file means "no size remembered" (the default size is used); sizes outside
// 1..16384 are refused both ways.
// Pure file reading and writing; no SDL.
#pragma once

#include <optional>
#include <string>

namespace sdl {

inline constexpr const char* kWindowSizeFile = "window.txt";

struct WindowSize {
    int width = 0, height = 0;
};

// "450x800" -> {450, 800}; nothing for anything else.
std::optional<WindowSize> parseWindowSize(const std::string& text);

std::optional<WindowSize> loadWindowSize(const std::string& dataDir);
// False when the file cannot be written (the caller only logs it).
bool saveWindowSize(const std::string& dataDir, WindowSize size);

}  // namespace sdl

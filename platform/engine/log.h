// The engine's log: tagged lines at four levels, printf-style. Lines go to a
// sink, standard error by default; tests install their own sink to read them.
#pragma once

#include <functional>
#include <string>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error };

using Sink = std::function<void(Level, const std::string& tag, const std::string& message)>;

// Replaces the sink; an empty function restores the default (stderr).
void setSink(Sink sink);
// Lines below this level are dropped (default Info; PT_LOG=debug lowers it).
void setMinLevel(Level level);

void write(Level level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

#define PT_LOGD(tag, ...) ::engine::log::write(::engine::log::Level::Debug, tag, __VA_ARGS__)
#define PT_LOGI(tag, ...) ::engine::log::write(::engine::log::Level::Info, tag, __VA_ARGS__)
#define PT_LOGW(tag, ...) ::engine::log::write(::engine::log::Level::Warn, tag, __VA_ARGS__)
#define PT_LOGE(tag, ...) ::engine::log::write(::engine::log::Level::Error, tag, __VA_ARGS__)

}  // namespace engine::log

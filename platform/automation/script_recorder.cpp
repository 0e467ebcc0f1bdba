// Recording a player's input as a script.
#include "platform/automation/script_recorder.h"

#include <cerrno>
#include <cstring>

namespace automation {
namespace {
// Writes input events as script lines, turning the frame number given with each event into a wait
// relative to the last one written. open() puts the seed at the top, touches, keys and lifecycle
// changes all go through line(), and finish() adds the closing wait and "quit", after which
// further events are ignored. lastFrame_ is the state that ties them together: it holds the frame
// the script has reached so far.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    std::string s = buf;
    // 361.50 -> 361.5, 1210.00 -> 1210
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The dot has stopped the zero stripping, so the zeros of a whole number survive: 1210.00
    // becomes "1210." and then "1210", not "121".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and is stripped to "-0".
    return s == "-0" ? "0" : s;
}
}  // namespace

std::unique_ptr<ScriptRecorder> ScriptRecorder::open(const std::string& file, uint64_t seed,
                                                     std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it. From here the recorder owns f
    // and closes it.
    std::unique_ptr<ScriptRecorder> r(new ScriptRecorder(f));
    std::fprintf(f, "# recorded by puzzletessra: replay with --script %s\nseed %llu\n", file.c_str(),
                 static_cast<unsigned long long>(seed));
    std::fflush(f);
    return r;
}

ScriptRecorder::~ScriptRecorder() {
    if (file_) std::fclose(file_);
}

// 210 frames give "wait 3.5" and 1 frame gives "wait 0.01666667", which times 60 is 1.0000002 and
// rounds to 1. Near the parser's limit of 86400 s, seven digits leave two decimals, an error of at
// most 0.005 s or 0.3 of a frame, still under the half that would change the rounding.
std::string ScriptRecorder::waitLine(long frames) {
    // %.7g of frames / 60 rounds back to the same whole number of frames.
    char buf[48];
    std::snprintf(buf, sizeof buf, "wait %.7g", static_cast<double>(frames) / 60.0);
    return buf;
}

void ScriptRecorder::line(long frame, const std::string& text) {
    if (!file_ || finished_) return;
    // Events on the same frame get no wait between them, so they replay together. With lastFrame_
    // at 210, an event at 213 first writes "wait 0.05".
    if (frame > lastFrame_) {
        std::fprintf(file_, "%s\n", waitLine(frame - lastFrame_).c_str());
        lastFrame_ = frame;
    }
    std::fprintf(file_, "%s\n", text.c_str());
    std::fflush(file_);
}

void ScriptRecorder::touch(long frame, engine::TouchPhase phase, int id, engine::Vec2 p) {
    const char* word = nullptr;
    switch (phase) {
        case engine::TouchPhase::Began: word = "down"; break;
        case engine::TouchPhase::Moved: word = "move"; break;
        case engine::TouchPhase::Ended: word = "up"; break;
        // Cancelled touches come from going to the background, which the
        // replay's "background" cancels again.
        case engine::TouchPhase::Cancelled: return;
    }
    line(frame, std::string(word) + " " + std::to_string(id) + " " + number(p.x) + " " + number(p.y));
}

void ScriptRecorder::key(long frame, engine::KeyCode code) {
    const char* name = code == engine::KeyCode::Back    ? "back"
                       : code == engine::KeyCode::Enter ? "enter"
                       : code == engine::KeyCode::Space ? "space"
                                                        : nullptr;
    // Other keys are left out without touching lastFrame_, so the next event's wait still covers
    // the time that passed.
    if (name) line(frame, std::string("key ") + name);
}

void ScriptRecorder::background(long frame) { line(frame, "background"); }
void ScriptRecorder::foreground(long frame) { line(frame, "foreground"); }

void ScriptRecorder::finish(long frame) {
    if (!file_ || finished_) return;
    if (frame > lastFrame_) std::fprintf(file_, "%s\n", waitLine(frame - lastFrame_).c_str());
    std::fprintf(file_, "quit\n");
    std::fflush(file_);
    finished_ = true;
}

}  // namespace automation

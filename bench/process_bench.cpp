// The whole game process against the bare SDL2 + GL ES 2 program
// (bare_window.cpp), both built in this tree and run side by side:
//
//   BM_StartUpHeadless  start-up to the first frame: wall time from launch to
//   BM_StartUpWindow    the answer of a "dump" sent after one frame (best and
//                       median of 11), headless and in a window; headless,
//                       also launch to exit of `--frames 1` (the whole run,
//                       closing included)
//   BM_PeakRss          peak RSS over a scripted 64 s session (loading screen,
//                       drags, pause and resume, idle play), headless and, when
//                       a display or Xvfb is there, in a window
//   BM_RssFlat          RSS after the first minute and after ten minutes of a
//                       session of drags and idle play (headless)
//   BM_CpuPerFrame      CPU of the whole process (all threads) per frame: the
//                       game's loading screen, its idle classic scene (tutorial
//                       done, nothing moving) and the bare programs' frames;
//                       idle over 20 s, counted in nanoseconds
//   BM_DragCpu          CPU of a 20 s drag of a piece over the board in a
//                       518 x 921 window, beside the bare program drawing its
//                       picture for 20 s in the same window
//   BM_BinarySize       the game's program stripped of its symbols
//
// Every figure is printed with the bare program's and the ratio, and those
// with a goal with the goal beside them (bench/goal.h). Beside the bare
// program stands the bare program drawing one picture (`--draw`: a shader
// program, a texture, a blended quad a frame): what the GL driver costs any
// program that shows something, which clearing alone never asks of it (on a
// software driver, its shader compiler's code and memory and its first
// pipeline build). The game's figure over that one is the share that is the
// game's own. The game's data folders are fresh ones with the tutorial marked
// done, so its classic scene stands still, and are removed after each run.
// Every program runs with SDL's dummy audio driver: a device is opened and
// closed as on a player's machine, whatever sound hardware this one has.
// Lines are printed as each figure is measured.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal.h"
#include "platform/backends/sqlite/sqlite_store.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGame = PT_GAME_EXE;
constexpr const char* kBare = PT_BARE_EXE;

// --- Child processes ---

struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
};

struct Ended {
    double wallSeconds = 0;
    long peakRssKb = 0;
    int status = -1;
};

Child launch(const std::string& exe, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {}) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1], devnull}) close(fd);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    c.in = toChild[1];
    c.out = fromChild[0];
    return c;
}

void send(const Child& c, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(c.in, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// One line of the child's output (the answer to a "dump").
std::string readLine(const Child& c) {
    std::string line;
    char ch;
    while (read(c.out, &ch, 1) == 1 && ch != '\n') line += ch;
    return line;
}

Ended finish(Child& c, std::chrono::steady_clock::time_point started) {
    if (c.in >= 0) close(c.in);
    c.in = -1;
    // Drain what is left, so the child never blocks on a full pipe.
    char buf[4096];
    while (read(c.out, buf, sizeof buf) > 0) {
    }
    close(c.out);
    int status = 0;
    rusage usage{};
    wait4(c.pid, &status, 0, &usage);
    Ended e;
    e.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    e.peakRssKb = usage.ru_maxrss;
    e.status = status;
    return e;
}

// CPU the child's live threads have used so far, in seconds, as the
// scheduler counts it, in nanoseconds (/proc/PID/stat's clock ticks of 10 ms
// are too coarse for an idle program). A thread that has ended no longer
// counts, so figures are taken between two points of one steady phase.
double cpuSeconds(pid_t pid) {
    double total = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream f(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (f >> ns) total += static_cast<double>(ns) / 1e9;
    }
    return total;
}

long rssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// --- The programs ---

// A fresh data folder for the game with the tutorial done, removed when the
// run that used it is over.
struct DataDir {
    std::string path;
    DataDir() {
        static int serial = 0;
        const fs::path dir = fs::temp_directory_path() /
                             ("pt_process_bench_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (auto store = sqlite::SqliteStore::open((dir / "store.db").string())) store->setInt("teachIndex", 5);
        path = dir.string();
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
};

struct Program {
    const char* name;
    std::string exe;
    bool game;
    std::vector<std::string> extra = {};  // more arguments
};

std::vector<std::string> baseArgs(const Program& p, bool headless, const std::string& data,
                                  const char* window = "405x720") {
    std::vector<std::string> args;
    if (headless) args.push_back("--headless");
    else args.insert(args.end(), {"--window", window});
    if (p.game) args.insert(args.end(), {"--data-dir", data, "--seed", "7"});
    args.insert(args.end(), p.extra.begin(), p.extra.end());
    return args;
}

// A display to open windows on: $DISPLAY, or an Xvfb the benchmark starts.
struct Display {
    std::string name;
    pid_t xvfb = -1;
    Display() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name = d;
            return;
        }
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        xvfb = fork();
        if (xvfb == 0) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl("/usr/bin/Xvfb", "Xvfb", ":97", "-screen", "0", "1080x1920x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        name = ":97";
    }
    ~Display() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
};

Display& display() {
    static Display d;
    return d;
}

std::vector<std::string> envFor(bool headless) {
    if (headless || display().name.empty()) return {"SDL_AUDIODRIVER=dummy"};
    return {"DISPLAY=" + display().name, "SDL_AUDIODRIVER=dummy"};
}

bool noDisplay(benchmark::State& state, bool headless) {
    if (headless || !display().name.empty()) return false;
    state.SkipWithError("no display and no Xvfb");
    return true;
}

// PT_BENCH_GAME names another build of the game to measure (an older one,
// for a before-and-after comparison on the same machine).
const Program kGameProgram{"game", std::getenv("PT_BENCH_GAME") ? std::getenv("PT_BENCH_GAME") : kGame, true};
const Program kBareProgram{"bare", kBare, false};
const Program kBareDrawing{"bare drawing", kBare, false, {"--draw"}};

// --- Start-up ---

struct StartUpTimes {
    std::vector<double> firstFrame;  // launch to the answer of a "dump" after one frame
    std::vector<double> wholeRun;    // launch to exit of `--frames 1`
};

double best(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// 11 runs of each, the programs taking turns so all see the same load.
void startUp(bool headless, StartUpTimes& game, StartUpTimes& bare, StartUpTimes& drawing) {
    for (int i = 0; i < 11; ++i) {
        for (const Program* p : {&kGameProgram, &kBareProgram, &kBareDrawing}) {
            StartUpTimes& t = p == &kGameProgram ? game : p == &kBareProgram ? bare : drawing;
            const DataDir data;
            auto args = baseArgs(*p, headless, data.path);
            args.insert(args.end(), {"--script", "-"});
            auto t0 = std::chrono::steady_clock::now();
            Child c = launch(p->exe, args, envFor(headless));
            send(c, "wait 0.01\ndump\n");  // one frame, then a line on the output
            readLine(c);
            t.firstFrame.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            send(c, "quit\n");
            finish(c, t0);
            if (!headless) continue;

            args = baseArgs(*p, headless, data.path);
            args.insert(args.end(), {"--frames", "1"});
            t0 = std::chrono::steady_clock::now();
            c = launch(p->exe, args, envFor(headless));
            t.wholeRun.push_back(finish(c, t0).wallSeconds);
        }
    }
}

void startUpFigures(benchmark::State& state, bool headless) {
    if (noDisplay(state, headless)) return;
    StartUpTimes game, bare, drawing;
    for (auto _ : state) startUp(headless, game, bare, drawing);
    const char* where = headless ? "headless" : "in a window";
    const double g = best(game.firstFrame), b = best(bare.firstFrame), d = best(drawing.firstFrame);
    const double gm = median(game.firstFrame), bm = median(bare.firstFrame), dm = median(drawing.firstFrame);
    state.counters["game_first_frame_ms"] = g * 1000;
    state.counters["bare_first_frame_ms"] = b * 1000;
    state.counters["bare_drawing_first_frame_ms"] = d * 1000;
    state.counters["ratio_to_drawing"] = g / d;
    std::printf("start-up to the first frame %s, best of 11: game %.0f ms, bare %.0f ms, the bare program "
                "drawing one picture %.0f ms (medians %.0f / %.0f / %.0f ms); the game %.0f ms over the "
                "drawing one\n",
                where, g * 1000, b * 1000, d * 1000, gm * 1000, bm * 1000, dm * 1000, (g - d) * 1000);
    bench::goalAtMost(std::string("first frame ") + where + ", game over the bare program drawing (best of 11)",
                      g / d, 1.15, "x");
    if (!headless) return;
    const double gw = best(game.wholeRun), bw = best(bare.wholeRun);
    state.counters["game_frames1_ms"] = gw * 1000;
    state.counters["bare_frames1_ms"] = bw * 1000;
    std::printf("whole run of --frames 1 headless, best of 11: game %.0f ms, bare %.0f ms, the bare program "
                "drawing %.0f ms\n",
                gw * 1000, bw * 1000, best(drawing.wholeRun) * 1000);
    bench::goalAtMost("whole --frames 1 run headless, game over the bare program (best of 11)", gw / bw, 1.5, "x");
}
void BM_StartUpHeadless(benchmark::State& state) { startUpFigures(state, true); }
void BM_StartUpWindow(benchmark::State& state) { startUpFigures(state, false); }
BENCHMARK(BM_StartUpHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Peak RSS over a scripted session ---

// 64 s of game time: the loading screen, drags from each tray slot onto the
// board, the pause dialog opened and closed, idle play.
std::string sessionScript() {
    std::string s = "wait 3.5\n";
    const int slots[3] = {120, 360, 600};
    for (int round = 0; round < 6; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int x = 140 + 70 * ((round * 3 + k) % 7);
            const int y = 250 + 100 * ((round * 5 + k * 3) % 8);
            s += "drag " + std::to_string(slots[k]) + " 1210 " + std::to_string(x) + " " +
                 std::to_string(y) + " 0.4\nwait 1.2\n";
        }
        s += "tap @n17\nwait 1\ntap @n8\nwait 1\n";
    }
    s += "wait 17.3\n";  // 3.5 + 6 x (3 x 1.6 + 2) + 17.3 = 61.6 s of waits and drags, about 64 s in all
    return s;
}

long sessionPeakRss(const Program& p, bool headless) {
    const DataDir data;
    Child c = launch(p.exe, [&] {
        auto a = baseArgs(p, headless, data.path);
        a.insert(a.end(), {"--script", "-"});
        return a;
    }(), envFor(headless));
    send(c, sessionScript() + "quit\n");
    return finish(c, std::chrono::steady_clock::now()).peakRssKb;
}

void peakRss(benchmark::State& state, bool headless) {
    if (noDisplay(state, headless)) return;
    long game = 0, bare = 0, drawing = 0;
    for (auto _ : state) {
        game = sessionPeakRss(kGameProgram, headless);
        bare = sessionPeakRss(kBareProgram, headless);
        drawing = sessionPeakRss(kBareDrawing, headless);
    }
    state.counters["game_MiB"] = game / 1024.0;
    state.counters["bare_MiB"] = bare / 1024.0;
    state.counters["bare_drawing_MiB"] = drawing / 1024.0;
    state.counters["over_drawing_MiB"] = (game - drawing) / 1024.0;
    std::printf("peak RSS, 64 s session %s: game %.1f MiB, bare %.1f MiB (ratio %.2f, %.1f MiB over it), the "
                "bare program drawing one picture %.1f MiB\n",
                headless ? "headless" : "in a window", game / 1024.0, bare / 1024.0,
                static_cast<double>(game) / static_cast<double>(bare), (game - bare) / 1024.0, drawing / 1024.0);
    if (!headless)
        bench::goalAtMost("peak RSS in a window, game over the bare program drawing", (game - drawing) / 1024.0, 15,
                          "MiB");
    else
        std::printf("  the game %.1f MiB over the bare program drawing\n", (game - drawing) / 1024.0);
}
void BM_PeakRssHeadless(benchmark::State& state) { peakRss(state, true); }
void BM_PeakRssWindow(benchmark::State& state) { peakRss(state, false); }
BENCHMARK(BM_PeakRssHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- RSS over ten minutes ---

void BM_RssFlat(benchmark::State& state) {
    long atOne = 0, atTen = 0;
    for (auto _ : state) {
        const DataDir data;
        Child c = launch(kGameProgram.exe, [&] {
            auto a = baseArgs(kGameProgram, true, data.path);
            a.insert(a.end(), {"--script", "-"});
            return a;
        }(), envFor(true));
        // Minute by minute: a few drags, then idle play.
        std::string minute;
        for (int k = 0; k < 3; ++k)
            minute += "drag " + std::to_string(120 + 240 * k) + " 1210 " + std::to_string(200 + 150 * k) +
                      " 500 0.4\nwait 1\n";
        minute += "wait 55.8\n";  // 3 x 1.4 + 55.8 = 60 s
        send(c, "wait 3.5\n" + minute + "dump\n");
        readLine(c);
        atOne = rssKb(c.pid);
        for (int m = 1; m < 10; ++m) send(c, minute);
        send(c, "dump\n");
        readLine(c);
        atTen = rssKb(c.pid);
        send(c, "quit\n");
        finish(c, std::chrono::steady_clock::now());
    }
    state.counters["rss_1min_MB"] = atOne / 1024.0;
    state.counters["rss_10min_MB"] = atTen / 1024.0;
    state.counters["growth_MB"] = (atTen - atOne) / 1024.0;
    std::printf("RSS headless after 1 min %.1f MiB, after 10 min %.1f MiB\n", atOne / 1024.0, atTen / 1024.0);
    // A page or two of slack: the allocator's own bookkeeping moves.
    bench::goalAtMost("RSS growth from the first to the tenth minute, headless", (atTen - atOne) / 1024.0, 0.5,
                      "MiB");
}
BENCHMARK(BM_RssFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- CPU per frame ---

struct CpuFigures {
    double loading = 0, idle = 0;  // seconds per frame
};

// CPU per frame between two dumps `frames` frames apart.
CpuFigures cpuPerFrame(const Program& p, bool headless) {
    const DataDir data;
    Child c = launch(p.exe, [&] {
        auto a = baseArgs(p, headless, data.path);
        a.insert(a.end(), {"--script", "-"});
        return a;
    }(), envFor(headless));
    auto measure = [&](const std::string& wait, int frames) {
        send(c, "dump\n");
        readLine(c);
        const double t0 = cpuSeconds(c.pid);
        send(c, "wait " + wait + "\ndump\n");
        readLine(c);
        return (cpuSeconds(c.pid) - t0) / frames;
    };
    CpuFigures f;
    send(c, "wait 0.5\n");
    f.loading = measure("2", 120);  // 0.5 s to 2.5 s: the loading screen
    send(c, "wait 2\n");            // the classic scene from 3 s, settled at 4.5 s
    f.idle = measure("20", 1200);
    send(c, "quit\n");
    finish(c, std::chrono::steady_clock::now());
    return f;
}

void cpu(benchmark::State& state, bool headless) {
    if (noDisplay(state, headless)) return;
    CpuFigures game, bare, drawing;
    for (auto _ : state) {
        game = cpuPerFrame(kGameProgram, headless);
        bare = cpuPerFrame(kBareProgram, headless);
        drawing = cpuPerFrame(kBareDrawing, headless);
    }
    state.counters["bare_drawing_ms"] = drawing.idle * 1000;
    state.counters["loading_ms"] = game.loading * 1000;
    state.counters["idle_ms"] = game.idle * 1000;
    state.counters["bare_ms"] = bare.idle * 1000;
    const char* where = headless ? "headless" : "in a window";
    std::printf("CPU per frame %s: loading screen %.3f ms, idle classic scene %.3f ms (%.1f ms a second), bare "
                "program %.3f ms, the bare program drawing one picture a frame %.3f ms\n",
                where, game.loading * 1000, game.idle * 1000, game.idle * 60000, bare.idle * 1000,
                drawing.idle * 1000);
    std::printf("  the idle scene's frame is %.1f%% of the loading screen's\n", 100 * game.idle / game.loading);
    // An unchanged frame is not drawn: it costs less than the bare program's
    // clear and swap, the least any drawn frame costs.
    bench::goalAtMost(std::string("idle classic scene's CPU a frame ") + where + " over the bare program's",
                      game.idle / bare.idle, 1, "x");
}
void BM_CpuPerFrameHeadless(benchmark::State& state) { cpu(state, true); }
void BM_CpuPerFrameWindow(benchmark::State& state) { cpu(state, false); }
BENCHMARK(BM_CpuPerFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuPerFrameWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- CPU of a drag ---

// CPU seconds of 20 s of frames in a 518 x 921 window: the game carrying the
// middle piece of its tray from the tray to the top of the board and across
// it, the bare program drawing its picture.
double dragCpu(const Program& p) {
    const DataDir data;
    Child c = launch(p.exe, [&] {
        auto a = baseArgs(p, false, data.path, "518x921");
        a.insert(a.end(), {"--script", "-"});
        return a;
    }(), envFor(false));
    send(c, "wait 4\ndump\n");  // the loading screen, then the classic scene settled
    readLine(c);
    const double t0 = cpuSeconds(c.pid);
    send(c, std::string(p.game ? "drag 360 1210 200 300 20" : "wait 20") + "\ndump\n");
    readLine(c);
    const double used = cpuSeconds(c.pid) - t0;
    send(c, "quit\n");
    finish(c, std::chrono::steady_clock::now());
    return used;
}

void BM_DragCpu(benchmark::State& state) {
    if (noDisplay(state, false)) return;
    double game = 0, drawing = 0;
    for (auto _ : state) {
        game = dragCpu(kGameProgram);
        drawing = dragCpu(kBareDrawing);
    }
    state.counters["game_cpu_s"] = game;
    state.counters["bare_drawing_cpu_s"] = drawing;
    std::printf("CPU of a 20 s drag at 518x921: game %.2f CPU-s; the bare program drawing one picture a frame "
                "for 20 s: %.2f CPU-s (ratio %.2f)\n",
                game, drawing, game / drawing);
    bench::goalAtMost("CPU of a 20 s drag in a 518x921 window", game, 10, "CPU-s");
}
BENCHMARK(BM_DragCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- The program's size ---

void BM_BinarySize(benchmark::State& state) {
    const fs::path stripped = fs::temp_directory_path() / ("pt_process_bench_strip_" + std::to_string(getpid()));
    uintmax_t bytes = 0;
    for (auto _ : state) {
        const std::string command = "strip -o '" + stripped.string() + "' '" + kGameProgram.exe + "'";
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("strip failed");
            return;
        }
        std::error_code ec;
        bytes = fs::file_size(stripped, ec);
        fs::remove(stripped, ec);
    }
    state.counters["stripped_MB"] = static_cast<double>(bytes) / 1e6;
    bench::goalAtMost("the game's program, stripped", static_cast<double>(bytes) / 1e6, 2.0, "MB");
}
BENCHMARK(BM_BinarySize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as it is measured
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

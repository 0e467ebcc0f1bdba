// The whole game process against the bare SDL2 + GL ES 2 program
// (bare_window.cpp), both built in this tree and run side by side:
//
//   BM_StartUp        start-up to the first frame: wall time from launch to
//                     the answer of a "dump" sent after one frame (best and
//                     median of 11, headless); and, as the older figure,
//                     launch to exit of `--headless --frames 1`
//   BM_PeakRss        peak RSS over a scripted 64 s session (loading screen,
//                     drags, pause and resume, idle play), headless and, when
//                     a display or Xvfb is there, in a window
//   BM_RssFlat        RSS after the first minute and after ten minutes of a
//                     session of drags and idle play (headless)
//   BM_CpuPerFrame    CPU of the whole process (all threads) per frame: the
//                     game's loading screen, its idle classic scene (tutorial
//                     done, nothing moving) and the bare programs' frames
//
// Every figure is printed with the bare program's and the ratio, and with the
// goal it is held to. Beside it stands the bare program drawing one picture
// (`--draw`: a shader program, a texture, a blended quad a frame): what the
// GL driver costs any program that shows something, which clearing alone
// never asks of it (on a software driver, its shader compiler's code and
// memory and its first pipeline build). The game's figure over that one is
// the share that is the game's own. The game's data folder is a fresh one with the
// tutorial marked done, so its classic scene stands still.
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

// CPU seconds the child has used so far, all its threads.
double cpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// --- The programs ---

// A fresh data folder for the game with the tutorial done.
std::string freshDataDir() {
    static int serial = 0;
    fs::path dir = fs::temp_directory_path() /
                   ("pt_process_bench_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (auto store = sqlite::SqliteStore::open((dir / "store.db").string())) store->setInt("teachIndex", 5);
    return dir.string();
}

struct Program {
    const char* name;
    std::string exe;
    bool game;
    std::vector<std::string> extra = {};  // more arguments
};

std::vector<std::string> baseArgs(const Program& p, bool headless, const std::string& data) {
    std::vector<std::string> args;
    if (headless) args.push_back("--headless");
    else args.insert(args.end(), {"--window", "405x720"});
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
            execl("/usr/bin/Xvfb", "Xvfb", ":97", "-screen", "0", "800x800x24", "-nolisten", "tcp",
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
    if (headless || display().name.empty()) return {};
    return {"DISPLAY=" + display().name, "SDL_AUDIODRIVER=dummy"};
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
void startUp(StartUpTimes& game, StartUpTimes& bare, StartUpTimes& drawing) {
    const std::string data = freshDataDir();
    for (int i = 0; i < 11; ++i) {
        for (const Program* p : {&kGameProgram, &kBareProgram, &kBareDrawing}) {
            StartUpTimes& t = p == &kGameProgram ? game : p == &kBareProgram ? bare : drawing;
            auto args = baseArgs(*p, true, data);
            args.insert(args.end(), {"--script", "-"});
            auto t0 = std::chrono::steady_clock::now();
            Child c = launch(p->exe, args);
            send(c, "wait 0.01\ndump\n");  // one frame, then a line on the output
            readLine(c);
            t.firstFrame.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            send(c, "quit\n");
            finish(c, t0);

            args = baseArgs(*p, true, data);
            args.insert(args.end(), {"--frames", "1"});
            t0 = std::chrono::steady_clock::now();
            c = launch(p->exe, args);
            t.wholeRun.push_back(finish(c, t0).wallSeconds);
        }
    }
}

void BM_StartUp(benchmark::State& state) {
    StartUpTimes game, bare, drawing;
    for (auto _ : state) startUp(game, bare, drawing);
    const double g = best(game.firstFrame), b = best(bare.firstFrame), d = best(drawing.firstFrame);
    const double gm = median(game.firstFrame), bm = median(bare.firstFrame), dm = median(drawing.firstFrame);
    state.counters["game_first_frame_ms"] = g * 1000;
    state.counters["bare_first_frame_ms"] = b * 1000;
    state.counters["bare_drawing_first_frame_ms"] = d * 1000;
    state.counters["ratio"] = g / b;
    state.counters["median_ratio"] = gm / bm;
    state.counters["goal_ratio"] = 1.3;
    state.counters["ratio_to_drawing"] = g / d;
    state.counters["game_frames1_ms"] = best(game.wholeRun) * 1000;
    state.counters["bare_frames1_ms"] = best(bare.wholeRun) * 1000;
    std::printf("start-up to the first frame, best of 11: game %.0f ms, bare %.0f ms, ratio %.2f "
                "(median: %.0f / %.0f ms, %.2f) (goal <= 1.3); whole run of --frames 1, best: game %.0f ms, "
                "bare %.0f ms, ratio %.2f\n",
                g * 1000, b * 1000, g / b, gm * 1000, bm * 1000, gm / bm, best(game.wholeRun) * 1000,
                best(bare.wholeRun) * 1000, best(game.wholeRun) / best(bare.wholeRun));
    std::printf("  the bare program drawing one picture: %.0f ms (median %.0f); the game over it: ratio %.2f "
                "(median %.2f), %.0f ms\n",
                d * 1000, dm * 1000, g / d, gm / dm, (g - d) * 1000);
}
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    Child c = launch(p.exe, [&] {
        auto a = baseArgs(p, headless, freshDataDir());
        a.insert(a.end(), {"--script", "-"});
        return a;
    }(), envFor(headless));
    send(c, sessionScript() + "quit\n");
    return finish(c, std::chrono::steady_clock::now()).peakRssKb;
}

void peakRss(benchmark::State& state, bool headless) {
    if (!headless && display().name.empty()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
    long game = 0, bare = 0, drawing = 0;
    for (auto _ : state) {
        game = sessionPeakRss(kGameProgram, headless);
        bare = sessionPeakRss(kBareProgram, headless);
        drawing = sessionPeakRss(kBareDrawing, headless);
    }
    state.counters["game_MB"] = game / 1024.0;
    state.counters["bare_MB"] = bare / 1024.0;
    state.counters["bare_drawing_MB"] = drawing / 1024.0;
    state.counters["ratio"] = static_cast<double>(game) / static_cast<double>(bare);
    state.counters["over_bare_MB"] = (game - bare) / 1024.0;
    state.counters["goal_over_bare_MB"] = 40;
    state.counters["over_drawing_MB"] = (game - drawing) / 1024.0;
    std::printf("peak RSS, 64 s session %s: game %.0f MB, bare %.0f MB, ratio %.2f, %.0f MB over "
                "the bare program (goal <= 40); the bare program drawing one picture %.0f MB, the game "
                "%.0f MB over it\n",
                headless ? "headless" : "in a window", game / 1024.0, bare / 1024.0,
                static_cast<double>(game) / static_cast<double>(bare), (game - bare) / 1024.0,
                drawing / 1024.0, (game - drawing) / 1024.0);
}
void BM_PeakRssHeadless(benchmark::State& state) { peakRss(state, true); }
void BM_PeakRssWindow(benchmark::State& state) { peakRss(state, false); }
BENCHMARK(BM_PeakRssHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRssWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- RSS over ten minutes ---

void BM_RssFlat(benchmark::State& state) {
    long atOne = 0, atTen = 0;
    for (auto _ : state) {
        Child c = launch(kGame, [] {
            auto a = baseArgs(kGameProgram, true, freshDataDir());
            a.insert(a.end(), {"--script", "-"});
            return a;
        }());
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
    std::printf("RSS headless after 1 min %.0f MB, after 10 min %.0f MB (goal: no growth)\n",
                atOne / 1024.0, atTen / 1024.0);
}
BENCHMARK(BM_RssFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- CPU per frame ---

struct CpuFigures {
    double loading = 0, idle = 0;  // seconds per frame
};

// CPU per frame between two dumps `frames` frames apart, after `lead` s.
CpuFigures cpuPerFrame(const Program& p, bool headless) {
    Child c = launch(p.exe, [&] {
        auto a = baseArgs(p, headless, freshDataDir());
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
    f.idle = measure("10", 600);
    send(c, "quit\n");
    finish(c, std::chrono::steady_clock::now());
    return f;
}

void cpu(benchmark::State& state, bool headless) {
    if (!headless && display().name.empty()) {
        state.SkipWithError("no display and no Xvfb");
        return;
    }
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
    state.counters["idle_over_loading"] = game.idle / game.loading;
    state.counters["idle_over_bare"] = game.idle / bare.idle;
    std::printf("CPU per frame %s: loading screen %.2f ms, idle classic scene %.2f ms (%.1f%% of the "
                "loading screen, goal < 5%%), bare program %.2f ms (idle ratio %.2f)\n",
                headless ? "headless" : "in a window", game.loading * 1000, game.idle * 1000,
                100 * game.idle / game.loading, bare.idle * 1000, game.idle / bare.idle);
    std::printf("  the bare program drawing one picture a frame: %.2f ms\n", drawing.idle * 1000);
}
void BM_CpuPerFrameHeadless(benchmark::State& state) { cpu(state, true); }
void BM_CpuPerFrameWindow(benchmark::State& state) { cpu(state, false); }
BENCHMARK(BM_CpuPerFrameHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CpuPerFrameWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

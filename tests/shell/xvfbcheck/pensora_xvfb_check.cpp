// The real program in a real X server: pensora opens an event file written here, plays it, and
// the canvas in a capture of its window (xwd -id) must be, bit for bit, the picture that
// `pensora -render -png` makes of the same file; zoomed in to 2 with smooth zoom off, by keys
// and by the wheel, it must be that picture with each pixel made a 2 x 2 block; and a second
// start on another file must hand the file to the running program and quit.  A drawing made
// in the window with the mouse and with the pen (a pen script, shell/tabletscript.h), saved
// through the save dialog, reopened from the recent files after a new start and played back
// from its events must each show that render too; so must a document whose size was typed
// into the new-document dialog, and the render has that size.  Without Xvfb,
// xdotool or xwd, or when Xvfb cannot start a server, the check says that it skipped and
// answers CTest's skip code 77.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/records.h"
#include "platform/imagedecode.h"
#include "tests/shell/corpusfile.h"

namespace {

constexpr int kSkipCode = 77;

bool haveTool(const char* name) {
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
           uint32_t(b[at + 3]);
}

// A window dump of 32 bits a pixel, read as 0x00RRGGBB words; empty when it is not one.
struct SCapture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;
};

SCapture readXwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    SCapture c;
    if (b.size() < 100) return c;
    const uint32_t headerSize = be32(b, 0);
    const uint32_t format = be32(b, 8);
    const uint32_t width = be32(b, 16);
    const uint32_t height = be32(b, 20);
    const uint32_t byteOrder = be32(b, 28);
    const uint32_t bitsPerPixel = be32(b, 44);
    const uint32_t bytesPerLine = be32(b, 48);
    const uint32_t redMask = be32(b, 56);
    const uint32_t greenMask = be32(b, 60);
    const uint32_t blueMask = be32(b, 64);
    const uint32_t ncolors = be32(b, 76);
    if (format != 2 || bitsPerPixel != 32 || redMask != 0xFF0000u || greenMask != 0xFF00u ||
        blueMask != 0xFFu || width == 0 || height == 0 || width > 10000 || height > 10000)
        return c;
    const uint64_t start = uint64_t(headerSize) + uint64_t(ncolors) * 12;
    if (start + uint64_t(bytesPerLine) * height > b.size() || bytesPerLine < width * 4) return c;
    c.width = int32_t(width);
    c.height = int32_t(height);
    c.rgb.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t p = size_t(start) + size_t(y) * bytesPerLine + size_t(x) * 4;
            const uint32_t v =
                byteOrder == 0
                    ? uint32_t(b[p]) | uint32_t(b[p + 1]) << 8 | uint32_t(b[p + 2]) << 16
                    : uint32_t(b[p + 1]) << 16 | uint32_t(b[p + 2]) << 8 | uint32_t(b[p + 3]);
            c.rgb[size_t(y) * width + x] = v & 0xFFFFFFu;
        }
    }
    return c;
}

// Where the picture lies in the capture pixel for pixel; false when nowhere.
bool findPicture(const SCapture& cap, const platform::DecodedImage& png, int32_t& atX,
                 int32_t& atY) {
    const int32_t w = png.info.biWidth;
    const int32_t h = png.info.biHeight;
    const auto pic = [&png, w, h](int32_t x, int32_t y) {
        // Bottom row first, four bytes B, G, R, A.
        const uint8_t* px = png.bits.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        return uint32_t(px[0]) | uint32_t(px[1]) << 8 | uint32_t(px[2]) << 16;
    };
    for (int32_t y0 = 0; y0 + h <= cap.height; ++y0) {
        for (int32_t x0 = 0; x0 + w <= cap.width; ++x0) {
            bool same = true;
            for (int32_t y = 0; y < h && same; ++y)
                for (int32_t x = 0; x < w && same; ++x)
                    same = cap.rgb[size_t(y0 + y) * cap.width + size_t(x0 + x)] == pic(x, y);
            if (same) {
                atX = x0;
                atY = y0;
                return true;
            }
        }
    }
    return false;
}

int run(const std::string& cmd) {
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The first line the command prints; empty when it prints none.
std::string firstLine(const std::string& cmd) {
    FILE* f = popen(cmd.c_str(), "r");
    if (f == nullptr) return {};
    std::string line;
    for (int c = std::fgetc(f); c != EOF && c != '\n'; c = std::fgetc(f)) line += char(c);
    while (std::fgetc(f) != EOF) {
    }
    pclose(f);
    return line;
}

// The lines the command prints.
std::vector<std::string> lines(const std::string& cmd) {
    std::vector<std::string> out;
    FILE* f = popen(cmd.c_str(), "r");
    if (f == nullptr) return out;
    std::string line;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) {
        if (c != '\n') {
            line += char(c);
        } else if (!line.empty()) {
            out.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) out.push_back(line);
    pclose(f);
    return out;
}

// Asks until the condition holds or the time limit has passed.
bool waitUntil(const std::function<bool()>& holds, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (holds()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// The picture with each pixel made a 2 x 2 block, the canvas at zoom 2 with smooth zoom off:
// pixel (x, y) of it is pixel (x / 2, y / 2) of the picture, truncated toward zero.
platform::DecodedImage doubled(const platform::DecodedImage& png) {
    const int32_t w = png.info.biWidth;
    const int32_t h = png.info.biHeight;
    platform::DecodedImage d = png;
    d.info.biWidth = w * 2;
    d.info.biHeight = h * 2;
    d.bits.assign(size_t(w) * size_t(h) * 16, 0);
    for (int32_t y = 0; y < h * 2; ++y)
        for (int32_t x = 0; x < w * 2; ++x)
            for (size_t k = 0; k < 4; ++k)
                d.bits[(size_t(y) * size_t(w) * 2 + size_t(x)) * 4 + k] =
                    png.bits[(size_t(y / 2) * size_t(w) + size_t(x / 2)) * 4 + k];
    return d;
}

// A picture of one colour (0x00RRGGBB).
platform::DecodedImage blankPicture(int32_t w, int32_t h, uint32_t rgb) {
    platform::DecodedImage d;
    d.info.biWidth = w;
    d.info.biHeight = h;
    d.bits.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        d.bits[i * 4] = uint8_t(rgb);
        d.bits[i * 4 + 1] = uint8_t(rgb >> 8);
        d.bits[i * 4 + 2] = uint8_t(rgb >> 16);
        d.bits[i * 4 + 3] = 255;
    }
    return d;
}

// The part of the capture at (x, y) of the size as a picture (bottom row first).
platform::DecodedImage cropPicture(const SCapture& cap, sPos at, int32_t w, int32_t h) {
    platform::DecodedImage d = blankPicture(w, h, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = cap.rgb[size_t(at.Y + y) * size_t(cap.width) + size_t(at.X + x)];
            uint8_t* px = d.bits.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
            px[0] = uint8_t(v);
            px[1] = uint8_t(v >> 8);
            px[2] = uint8_t(v >> 16);
        }
    }
    return d;
}

// Whether any pixel of the picture's rows top to bottom (top down, bottom excluded) is not
// white.
bool drawnInRows(const platform::DecodedImage& pic, int32_t top, int32_t bottom) {
    const int32_t w = pic.info.biWidth;
    const int32_t h = pic.info.biHeight;
    for (int32_t y = top; y < bottom && y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* px = pic.bits.data() + (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
            if (px[0] != 255 || px[1] != 255 || px[2] != 255) return true;
        }
    }
    return false;
}

// A private X server with its own HOME, XDG folders and runtime folder, and the programs
// started in it; each program still running and the server are ended, by their ids, when it
// goes.
class SXSession {
  public:
    explicit SXSession(const std::filesystem::path& home) {
        for (const char* sub : {"", "config", "data", "run"})
            std::filesystem::create_directories(home / sub);
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        m_env = {"PATH=/usr/bin:/bin", "HOME=" + home.string(),
                 "XDG_CONFIG_HOME=" + (home / "config").string(),
                 "XDG_DATA_HOME=" + (home / "data").string(),
                 "XDG_RUNTIME_DIR=" + (home / "run").string()};
        // A sanitizer build's programs keep the checks' own sanitizer settings (the leak
        // suppressions of the system libraries among them).
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (const char* v = std::getenv(name); v != nullptr)
                m_env.push_back(std::string(name) + "=" + v);
        }
        m_capture = (home / "window.xwd").string();
    }
    ~SXSession() {
        // Asked to end, then made to after five seconds.
        for (auto it = m_started.rbegin(); it != m_started.rend(); ++it) {
            kill(*it, SIGTERM);
            if (reap(*it, std::chrono::seconds(5)) == kStillRunning) {
                kill(*it, SIGKILL);
                waitpid(*it, nullptr, 0);
            }
        }
    }
    SXSession(const SXSession&) = delete;
    SXSession& operator=(const SXSession&) = delete;

    // The shell words that run a command in the session's environment.
    std::string env() const {
        std::string e = "env -i";
        for (const std::string& v : m_env) e += " '" + v + "'";
        return e + " ";
    }

    // Starts the X server and waits until it takes clients; false when it does not.
    bool startServer() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"},
                                fds[0]);
        close(fds[1]);
        std::string display;
        pollfd p{fds[0], POLLIN, 0};
        while (pid > 0 && poll(&p, 1, 20000) == 1) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            display += c;
        }
        close(fds[0]);
        if (display.empty()) return false;
        m_env.push_back("DISPLAY=:" + display);
        return true;
    }

    // A variable (NAME=value) of the environment the programs started here get.
    void addEnv(const std::string& v) { m_env.push_back(v); }

    // Starts pensora in the server on file (none: empty); its process id, or -1.
    pid_t startPensora(const std::string& file) {
        if (file.empty()) return spawn({PV_PENSORA_BINARY, "-platform", "xcb"}, -1);
        return spawn({PV_PENSORA_BINARY, "-platform", "xcb", file}, -1);
    }

    static constexpr int kStillRunning = -2;

    // The exit code of a program started here once it has ended within the limit (-1 when a
    // signal ended it), else kStillRunning.
    int exitCode(pid_t pid, std::chrono::milliseconds limit) {
        const int code = reap(pid, limit);
        // Its id is free for another process now: never signalled again.
        if (code != kStillRunning) std::erase(m_started, pid);
        return code;
    }

    // The main window once it is shown, waiting up to 30 seconds; empty when there is none.
    std::string mainWindow() const {
        return firstLine(env() +
                         "timeout 30 xdotool search --sync --onlyvisible --name "
                         "'^MERVANE Pensora VEX$' 2>/dev/null");
    }

    // A shown window with exactly that name, waiting up to 30 seconds; empty when none comes.
    // The names are compared here, byte for byte: xdotool's own search reads its pattern in
    // the session's C locale, which matches no Japanese name.
    std::string windowNamed(const std::string& name) const {
        std::string found;
        waitUntil(
            [&] {
                for (const std::string& w :
                     lines(env() + "xdotool search --onlyvisible --name . 2>/dev/null")) {
                    if (firstLine(env() + "xdotool getwindowname " + w + " 2>/dev/null") == name) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            std::chrono::seconds(30));
        return found;
    }

    // The names of the shown windows, for a message.
    std::string shownWindows() const {
        std::string names;
        for (const std::string& w :
             lines(env() + "xdotool search --onlyvisible --name . 2>/dev/null"))
            names +=
                " \"" + firstLine(env() + "xdotool getwindowname " + w + " 2>/dev/null") + "\"";
        return names.empty() ? " none" : names;
    }

    // The screen position of the window's top left corner; false when xdotool cannot say.
    bool windowOrigin(const std::string& wid, sPos& at) const {
        const std::string geo =
            firstLine(env() + "xdotool getwindowgeometry '" + wid + "' 2>/dev/null | grep -o " +
                      "'Position: [0-9-]*,[0-9-]*' | tr -d 'Position: '");
        return std::sscanf(geo.c_str(), "%d,%d", &at.X, &at.Y) == 2;
    }

    // A press of the left button at the first of the window's points, moves through the
    // others and the release at the last.
    bool dragMouse(const std::string& wid, const std::vector<sPos>& points) const {
        if (points.empty()) return false;
        const auto move = [&wid](sPos p) {
            return " mousemove --window '" + wid + "' " + std::to_string(p.X) + " " +
                   std::to_string(p.Y);
        };
        std::string cmd = env() + "xdotool" + move(points[0]) + " mousedown 1";
        for (size_t i = 1; i < points.size(); ++i) cmd += move(points[i]);
        return run(cmd + " mouseup 1 >/dev/null 2>&1") == 0;
    }

    // Types the text into the window and presses Return.
    bool typeLine(const std::string& wid, const std::string& text) const {
        // Apart: xdotool's type takes every word after it as text.
        return run(env() + "xdotool windowfocus --sync '" + wid + "' type --delay 5 '" + text +
                   "' >/dev/null 2>&1") == 0 &&
               run(env() + "xdotool key Return >/dev/null 2>&1") == 0;
    }

    // Presses the keys (xdotool's names) into whatever has the keyboard focus now, such as an
    // open menu.
    bool pressKeys(const std::string& keys) const {
        return run(env() + "xdotool key " + keys + " >/dev/null 2>&1") == 0;
    }

    // The window as the X server has it now; empty when xwd cannot dump it.
    SCapture capture(const std::string& wid) const {
        if (run(env() + "xwd -silent -id '" + wid + "' -out '" + m_capture + "'") != 0) return {};
        return readXwd(m_capture);
    }

    // Waits until a capture of the window shows the picture; false when none does within the
    // time limit, with what the last one was in why.  at: where it was found in the window.
    bool waitForPicture(const std::string& wid, const platform::DecodedImage& png,
                        std::chrono::milliseconds limit, std::string& why,
                        sPos* at = nullptr) const {
        SCapture last;
        int32_t x = -1;
        int32_t y = -1;
        if (waitUntil(
                [&] {
                    last = capture(wid);
                    return last.width > 0 && findPicture(last, png, x, y);
                },
                limit)) {
            if (at != nullptr) *at = sPos{x, y};
            return true;
        }
        why = "the " + std::to_string(png.info.biWidth) + " x " +
              std::to_string(png.info.biHeight) + " picture is nowhere in the " +
              std::to_string(last.width) + " x " + std::to_string(last.height) + " capture";
        return false;
    }

    // Turns the wheel over the window's point (x, y) with the keys held (xdotool's names,
    // "" for none): button 5 a notch towards the user, button 4 away, one notch each.
    bool turnWheel(const std::string& wid, int32_t x, int32_t y, int button, int notches,
                   const std::string& held) const {
        std::string cmd = env() + "xdotool mousemove --window '" + wid + "' " + std::to_string(x) +
                          " " + std::to_string(y);
        if (!held.empty()) cmd += " keydown " + held;
        cmd +=
            " click --repeat " + std::to_string(notches) + " --delay 150 " + std::to_string(button);
        if (!held.empty()) cmd += " keyup " + held;
        return run(cmd + " >/dev/null 2>&1") == 0;
    }

    // Sends the keys (xdotool's names) to the window with the keyboard focus on it.
    bool sendKeys(const std::string& wid, const std::string& keys) const {
        return run(env() + "xdotool windowfocus --sync '" + wid + "' key --clearmodifiers " + keys +
                   " >/dev/null 2>&1") == 0;
    }

  private:
    static int reap(pid_t pid, std::chrono::milliseconds limit) {
        int status = 0;
        const bool ended =
            waitUntil([pid, &status] { return waitpid(pid, &status, WNOHANG) == pid; }, limit);
        if (!ended) return kStillRunning;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t spawn(const std::vector<std::string>& args, int closeInChild) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& v : m_env) envp.push_back(const_cast<char*>(v.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return -1;
        m_started.push_back(pid);
        return pid;
    }

    std::vector<std::string> m_env;
    std::string m_capture;
    std::vector<pid_t> m_started;
};

constexpr std::chrono::seconds kWindowLimit{30};

class PensoraXvfbCheck : public CorpusTest {
  protected:
    // The picture `pensora -render -png` makes of the event file name.pe5.
    void renderFile(const std::string& file, const std::string& name, platform::DecodedImage& png) {
        const std::filesystem::path out = dir / "out";
        std::filesystem::create_directories(out);
        SXSession render(dir / "renderhome");
        EXPECT_EQ(run(render.env() + "'" PV_PENSORA_BINARY "' -render -png -o:'" + out.string() +
                      "' '" + file + "' >/dev/null 2>&1"),
                  8);
        ASSERT_EQ(platform::pngGetImage((out / (name + ".png")).string(), png), GDLLERR_NOTHING);
    }

    // The corpus run recorded and saved as name.pe5, and the picture `pensora -render -png`
    // makes of it.
    void makeFile(const char* runName, const std::string& name, std::string& file,
                  platform::DecodedImage& png) {
        SCorpusDoc rec;
        file = at(name + ".pe5");
        ASSERT_NO_FATAL_FAILURE(recordAndSave(corpusRun(runName), rec, file));
        ASSERT_NO_FATAL_FAILURE(renderFile(file, name, png));
        // A picture of one colour would be found in any grey area: each run gives it several.
        ASSERT_FALSE(std::all_of(png.bits.begin(), png.bits.end(),
                                 [&png](uint8_t v) { return v == png.bits[0]; }));
    }

    // The active document saved as path through the save dialog, waiting until it is written.
    void saveAs(const SXSession& x, const std::string& wid, const std::string& path) {
        ASSERT_TRUE(x.sendKeys(wid, "ctrl+shift+s"));
        const std::string dialog = x.windowNamed("名前を付けて保存");
        ASSERT_FALSE(dialog.empty())
            << "no save dialog for " << path << "; the windows:" << x.shownWindows();
        // A dialog just mapped may not take keys yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_TRUE(x.typeLine(dialog, path));
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(path); }, kWindowLimit))
            << path << " was not written";
    }

    // The settings file of the session at home, with smooth zoom off.
    void writeSmoothZoomOff(const std::filesystem::path& home) {
        const std::filesystem::path folder = home / "config" / "quillfen" / "LOOMSTEAD";
        std::filesystem::create_directories(folder);
        std::ofstream s(folder / "settings.txt");
        s << "LOOMSTEAD settings 1\n\n[Software\\quillfen\\LOOMSTEAD\\config]\n"
          << "dword appVerID=00000014\ndword useZoomAntialias=00000000\n";
    }

    // The server started and pensora on file in it, its main window in wid once a capture of
    // it shows the picture at zoom 1 (playback done); at: where the picture is in the window.
    void openWindow(SXSession& x, const std::string& file, const platform::DecodedImage& png,
                    std::string& wid, sPos* at = nullptr) {
        ASSERT_TRUE(x.startServer()) << "Xvfb did not start";
        ASSERT_GT(x.startPensora(file), 0);
        wid = x.mainWindow();
        ASSERT_FALSE(wid.empty()) << "no main window was shown";
        std::string why;
        ASSERT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why, at)) << "at zoom 1: " << why;
    }

    // A new document (Ctrl+N, the dialog's first user size taken with Enter): a white
    // 640 x 480 paper, found in the window at paper.
    static void newWhitePaper(SXSession& x, const std::string& wid, sPos& paper) {
        ASSERT_TRUE(x.sendKeys(wid, "ctrl+n"));
        const std::string dialog = x.windowNamed("新規作成");
        ASSERT_FALSE(dialog.empty()) << "no new-document dialog; the windows:" << x.shownWindows();
        // A dialog just mapped may not take keys yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_TRUE(x.sendKeys(dialog, "Return"));
        std::string why;
        ASSERT_TRUE(
            x.waitForPicture(wid, blankPicture(640, 480, 0xFFFFFF), kWindowLimit, why, &paper))
            << "new paper: " << why;
    }

    // The active document saved at path through the save dialog (Shift+Ctrl+S).
    static void saveAs(SXSession& x, const std::string& wid, const std::string& path) {
        ASSERT_TRUE(x.sendKeys(wid, "ctrl+shift+s"));
        const std::string dialog = x.windowNamed("名前を付けて保存");
        ASSERT_FALSE(dialog.empty())
            << "no save dialog for " << path << "; the windows:" << x.shownWindows();
        // A dialog just mapped may not take keys yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_TRUE(x.typeLine(dialog, path));
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(path); }, kWindowLimit))
            << path << " was not written";
    }

    // openWindow on the strokes run with smooth zoom off, and in png2 the canvas at zoom 2:
    // each pixel of the picture a 2 x 2 block.
    void openForZoom(SXSession& x, platform::DecodedImage& png, platform::DecodedImage& png2,
                     std::string& wid, sPos* at = nullptr) {
        std::string file;
        ASSERT_NO_FATAL_FAILURE(makeFile("strokes", "canvas", file, png));
        png2 = doubled(png);
        writeSmoothZoomOff(dir / "home");
        ASSERT_NO_FATAL_FAILURE(openWindow(x, file, png, wid, at));
    }
};

TEST_F(PensoraXvfbCheck, TheCanvasAtZoomOneIsTheRenderedPicture) {
    std::string file;
    platform::DecodedImage png;
    ASSERT_NO_FATAL_FAILURE(makeFile("strokes", "canvas", file, png));

    // The window: started on the file, found by its caption, captured once playback is done.
    SXSession x(dir / "home");
    std::string wid;
    ASSERT_NO_FATAL_FAILURE(openWindow(x, file, png, wid));
}

TEST_F(PensoraXvfbCheck, KeysZoomTheCanvasToTwoAndBack) {
    SXSession x(dir / "home");
    platform::DecodedImage png;
    platform::DecodedImage png2;
    std::string wid;
    ASSERT_NO_FATAL_FAILURE(openForZoom(x, png, png2, wid));
    std::string why;
    // The ladder goes 1, 3/2, 2: two steps in, then two out.
    ASSERT_TRUE(x.sendKeys(wid, "ctrl+plus ctrl+plus"));
    EXPECT_TRUE(x.waitForPicture(wid, png2, kWindowLimit, why)) << "at zoom 2: " << why;
    ASSERT_TRUE(x.sendKeys(wid, "ctrl+minus ctrl+minus"));
    EXPECT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why)) << "back at zoom 1: " << why;
}

// The wheel with no key held zooms at the window's centre: a notch towards the user a step in,
// away from the user a step out; with Ctrl held it does nothing.
TEST_F(PensoraXvfbCheck, TheWheelZoomsTheCanvasToTwoAndBackAndNotWithCtrl) {
    SXSession x(dir / "home");
    platform::DecodedImage png;
    platform::DecodedImage png2;
    std::string wid;
    sPos at;
    ASSERT_NO_FATAL_FAILURE(openForZoom(x, png, png2, wid, &at));
    std::string why;
    // The pointer a little inside the canvas's top left corner, which stays in the document
    // window at every zoom of the ladder used here.
    const int32_t px = at.X + 5;
    const int32_t py = at.Y + 5;
    // With Ctrl the wheel leaves the zoom: were it a step in, two more would go past 2.
    ASSERT_TRUE(x.turnWheel(wid, px, py, 5, 1, "ctrl"));
    // The ladder goes 1, 3/2, 2: two notches towards the user, then two away.
    ASSERT_TRUE(x.turnWheel(wid, px, py, 5, 2, ""));
    EXPECT_TRUE(x.waitForPicture(wid, png2, kWindowLimit, why)) << "at zoom 2: " << why;
    ASSERT_TRUE(x.turnWheel(wid, px, py, 4, 2, ""));
    EXPECT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why)) << "back at zoom 1: " << why;
}

TEST_F(PensoraXvfbCheck, ASecondStartHandsItsFileToTheRunningProgram) {
    std::string first;
    std::string second;
    platform::DecodedImage png1;
    platform::DecodedImage png2;
    ASSERT_NO_FATAL_FAILURE(makeFile("strokes", "canvas", first, png1));
    ASSERT_NO_FATAL_FAILURE(makeFile("fills", "second", second, png2));
    ASSERT_NE(png1.bits, png2.bits);

    SXSession x(dir / "home");
    std::string wid;
    ASSERT_NO_FATAL_FAILURE(openWindow(x, first, png1, wid));
    std::string why;
    // The second start finds the first holding the runtime folder's lock, hands over and quits.
    const pid_t later = x.startPensora(second);
    ASSERT_GT(later, 0);
    EXPECT_EQ(x.exitCode(later, std::chrono::seconds(15)), 0)
        << "the second start did not quit at once with 0";
    EXPECT_TRUE(x.waitForPicture(wid, png2, kWindowLimit, why)) << "the handed-over file: " << why;
}

// Opening a file the program has open already asks a question; the later start that handed it
// over must have its answer first and quit, not wait on the question.
TEST_F(PensoraXvfbCheck, ASecondStartOnTheOpenFileQuitsAtOnce) {
    std::string first;
    platform::DecodedImage png1;
    ASSERT_NO_FATAL_FAILURE(makeFile("strokes", "canvas", first, png1));

    SXSession x(dir / "home");
    std::string wid;
    ASSERT_NO_FATAL_FAILURE(openWindow(x, first, png1, wid));
    const pid_t later = x.startPensora(first);
    ASSERT_GT(later, 0);
    EXPECT_EQ(x.exitCode(later, std::chrono::seconds(15)), 0)
        << "the second start did not quit at once with 0";
}

// The whole loop a user runs: a new document, a stroke with the mouse and one with the pen,
// saved as a layered file and as events, the program quit and started again, the layered file
// opened from the recent files; then the event file played in a window of its own.  Each
// window shows what `pensora -render -png` makes of the saved events, bit for bit.
TEST_F(PensoraXvfbCheck, ADrawingIsSavedReopenedAndPlayedBackAsTheRenderShowsIt) {
    const std::filesystem::path home = dir / "home";
    SXSession x(home);
    const std::string script = (home / "pen.txt").string();
    x.addEnv("PENSORA_TABLET_SCRIPT=" + script);
    ASSERT_TRUE(x.startServer()) << "Xvfb did not start";
    const pid_t first = x.startPensora("");
    ASSERT_GT(first, 0);
    std::string wid = x.mainWindow();
    ASSERT_FALSE(wid.empty()) << "no main window was shown";

    sPos paper;
    ASSERT_NO_FATAL_FAILURE(newWhitePaper(x, wid, paper));
    std::string why;

    // A mouse stroke across it, in small steps as a hand moves.
    std::vector<sPos> points;
    for (int32_t i = 0; i <= 80; ++i)
        points.push_back(
            {paper.X + 60 + i * 5, paper.Y + 100 + (i % 20 < 10 ? i % 20 : 20 - i % 20) * 4});
    ASSERT_TRUE(x.dragMouse(wid, points));

    // A pen stroke below it, its pressure rising, the points with fractions.
    sPos origin;
    ASSERT_TRUE(x.windowOrigin(wid, origin));
    {
        std::ofstream pen(script + ".part");
        const double x0 = origin.X + paper.X + 80.25;
        const double y0 = origin.Y + paper.Y + 300.5;
        pen << "enter\npress " << x0 << " " << y0 << " 0.2\n";
        for (int i = 1; i <= 100; ++i)
            pen << "move " << x0 + i * 4 << " " << y0 + (i % 25) << " " << 0.2 + 0.008 * i << "\n";
        pen << "release " << x0 + 400 << " " << y0 << "\nleave\n";
    }
    std::filesystem::rename(script + ".part", script);
    std::string answer;
    ASSERT_TRUE(waitUntil(
        [&] {
            std::ifstream done(script + ".done");
            return std::getline(done, answer) && !answer.empty();
        },
        kWindowLimit))
        << "the pen script was not played";
    EXPECT_EQ(answer, "ok");

    // Saved as a layered file and as events through the save dialog.
    const std::string pvi = at("drawing.pvi");
    const std::string pe5 = at("drawing.pe5");
    for (const std::string& path : {pvi, pe5}) ASSERT_NO_FATAL_FAILURE(saveAs(x, wid, path));
    // What the window shows now, and that it is not the white paper any more.  The save
    // dialog may still stand over the canvas for a moment after the file is written.
    platform::DecodedImage drawn;
    // The mouse drew in rows 100 to 180 of the paper, the pen in rows 300 to 325.
    waitUntil(
        [&] {
            const SCapture shown = x.capture(wid);
            if (shown.width == 0) return false;
            drawn = cropPicture(shown, paper, 640, 480);
            return drawnInRows(drawn, 90, 200) && drawnInRows(drawn, 290, 340);
        },
        kWindowLimit);
    EXPECT_TRUE(drawnInRows(drawn, 90, 200)) << "the mouse stroke is not there";
    EXPECT_TRUE(drawnInRows(drawn, 290, 340)) << "the pen stroke is not there";
    EXPECT_FALSE(drawnInRows(drawn, 220, 270)) << "something was drawn between the strokes";

    // The render of the saved events is the canvas.
    platform::DecodedImage png;
    ASSERT_NO_FATAL_FAILURE(renderFile(pe5, "drawing", png));
    EXPECT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why)) << "the drawn canvas: " << why;

    // Quit, start again and open the layered file from the recent files (the event file is
    // the newest, the layered file second).
    ASSERT_TRUE(x.sendKeys(wid, "ctrl+q"));
    EXPECT_EQ(x.exitCode(first, std::chrono::seconds(15)), 0) << "quitting did not end it";
    ASSERT_GT(x.startPensora(""), 0);
    wid = x.mainWindow();
    ASSERT_FALSE(wid.empty()) << "no main window the second time";
    ASSERT_TRUE(x.sendKeys(wid, "alt+f"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(x.pressKeys("r"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(x.pressKeys("2"));
    EXPECT_TRUE(x.waitForPicture(wid, drawn, kWindowLimit, why)) << "the reopened file: " << why;

    // That window closed, the event file opened from the event command plays to its end.
    ASSERT_TRUE(x.sendKeys(wid, "ctrl+w"));
    ASSERT_TRUE(waitUntil(
        [&] {
            const SCapture c = x.capture(wid);
            int32_t ax = 0;
            int32_t ay = 0;
            return c.width > 0 && !findPicture(c, drawn, ax, ay);
        },
        kWindowLimit))
        << "the reopened window did not close";
    ASSERT_TRUE(x.sendKeys(wid, "alt+f"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(x.pressKeys("e"));
    const std::string open = x.windowNamed("開く");
    ASSERT_FALSE(open.empty()) << "no event open dialog; the windows:" << x.shownWindows();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(x.typeLine(open, pe5));
    EXPECT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why)) << "the played events: " << why;
}

// A document of a size typed into the new-document dialog, opened from the file menu: the
// render of its saved events has that size and is the canvas, with the stroke drawn on it.
TEST_F(PensoraXvfbCheck, ADocumentOfATypedSizeIsMadeThroughTheNewDocumentDialog) {
    SXSession x(dir / "home");
    ASSERT_TRUE(x.startServer()) << "Xvfb did not start";
    ASSERT_GT(x.startPensora(""), 0);
    const std::string wid = x.mainWindow();
    ASSERT_FALSE(wid.empty()) << "no main window was shown";

    // File, New: the dialog, its width and height reached by their labels' keys.
    ASSERT_TRUE(x.sendKeys(wid, "alt+f"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(x.pressKeys("n"));
    const std::string dialog = x.windowNamed("新規作成");
    ASSERT_FALSE(dialog.empty()) << "no new-document dialog; the windows:" << x.shownWindows();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(x.sendKeys(dialog, "alt+w ctrl+a 3 0 1 alt+h ctrl+a 2 0 7 Tab"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(x.sendKeys(dialog, "Return"));
    const platform::DecodedImage white = blankPicture(301, 207, 0xFFFFFF);
    std::string why;
    sPos paper;
    ASSERT_TRUE(x.waitForPicture(wid, white, kWindowLimit, why, &paper)) << "new paper: " << why;

    // One stroke across it.
    std::vector<sPos> points;
    for (int32_t i = 0; i <= 50; ++i)
        points.push_back(
            {paper.X + 30 + i * 5, paper.Y + 60 + (i % 10 < 5 ? i % 10 : 10 - i % 10) * 8});
    ASSERT_TRUE(x.dragMouse(wid, points));

    // Saved as events; the render of them is 301 x 207 and is the canvas.
    const std::string pe5 = at("typed.pe5");
    ASSERT_NO_FATAL_FAILURE(saveAs(x, wid, pe5));
    platform::DecodedImage png;
    ASSERT_NO_FATAL_FAILURE(renderFile(pe5, "typed", png));
    EXPECT_EQ(png.info.biWidth, 301);
    EXPECT_EQ(png.info.biHeight, 207);
    EXPECT_TRUE(drawnInRows(png, 50, 110)) << "the stroke is not in the render";
    EXPECT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why)) << "the drawn canvas: " << why;
}

// The edit commands through their keys: a stroke, select all, delete and deselect; then every
// step undone, redone and undone again.  The saved events render to the canvas, bit for bit;
// the undone canvas is the drawn one and the redone canvas the deleted one.
TEST_F(PensoraXvfbCheck, DeleteInsideTheSelectionUndoAndRedoShowWhatTheRenderShows) {
    SXSession x(dir / "home");
    ASSERT_TRUE(x.startServer()) << "Xvfb did not start";
    ASSERT_GT(x.startPensora(""), 0);
    const std::string wid = x.mainWindow();
    ASSERT_FALSE(wid.empty()) << "no main window was shown";
    sPos paper;
    ASSERT_NO_FATAL_FAILURE(newWhitePaper(x, wid, paper));
    const platform::DecodedImage white = blankPicture(640, 480, 0xFFFFFF);
    std::string why;
    std::vector<sPos> points;
    for (int32_t i = 0; i <= 60; ++i) points.push_back({paper.X + 100 + i * 5, paper.Y + 200 + i});
    ASSERT_TRUE(x.dragMouse(wid, points));
    SCapture shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown = x.capture(wid);
            return shown.width > 0 && drawnInRows(cropPicture(shown, paper, 640, 480), 190, 270);
        },
        kWindowLimit))
        << "the stroke is not there";
    const platform::DecodedImage drawn = cropPicture(shown, paper, 640, 480);

    // Each key after the menus' enabling has followed the last one (the 250 ms timer).
    const auto keys = [&x, &wid](const std::vector<std::string>& list) {
        for (const std::string& k : list) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            if (!x.sendKeys(wid, k)) return false;
        }
        return true;
    };
    // The saved events' render is the canvas now.
    const auto rendersAsShown = [&](const std::string& name) {
        const std::string file = at(name + ".pe5");
        ASSERT_NO_FATAL_FAILURE(saveAs(x, wid, file));
        platform::DecodedImage png;
        ASSERT_NO_FATAL_FAILURE(renderFile(file, name, png));
        EXPECT_TRUE(x.waitForPicture(wid, png, kWindowLimit, why)) << name << ": " << why;
    };

    ASSERT_TRUE(keys({"ctrl+a", "Delete", "ctrl+d"}));
    EXPECT_TRUE(x.waitForPicture(wid, white, kWindowLimit, why)) << "deleted: " << why;
    ASSERT_NO_FATAL_FAILURE(rendersAsShown("deleted"));
    // A save drops the redo steps: the undo and redo first, each save after them.
    const std::vector<std::string> undoAll{"ctrl+z", "ctrl+z", "ctrl+z"};
    ASSERT_TRUE(keys(undoAll));
    EXPECT_TRUE(x.waitForPicture(wid, drawn, kWindowLimit, why)) << "undone: " << why;
    ASSERT_TRUE(keys({"ctrl+y", "ctrl+y", "ctrl+y"}));
    EXPECT_TRUE(x.waitForPicture(wid, white, kWindowLimit, why)) << "redone: " << why;
    ASSERT_NO_FATAL_FAILURE(rendersAsShown("redone"));
    ASSERT_TRUE(keys(undoAll));
    EXPECT_TRUE(x.waitForPicture(wid, drawn, kWindowLimit, why)) << "undone again: " << why;
    ASSERT_NO_FATAL_FAILURE(rendersAsShown("undone"));
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
        if (!haveTool(tool)) {
            std::printf("skipped: %s is not installed, so there is no X server to run in\n", tool);
            return kSkipCode;
        }
    }
    // An Xvfb that is there but cannot start a server (no sockets, no memory) skips too.
    {
        const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                           ("pv_xvfb_probe_" + std::to_string(::getpid()));
        bool started = false;
        {
            SXSession probe(home);
            started = probe.startServer();
        }
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        if (!started) {
            std::printf("skipped: Xvfb is installed but could not start an X server\n");
            return kSkipCode;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Headless driver: runs a program in a child process with scripted input.
#include "kit_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include "kit_internal.h"

namespace kitdriver {

namespace {

// Hashes only the low 24 bits of each pixel, xoring each in and then multiplying, so the top byte
// never changes the hash; Run masks captured pixels the same way, so hash and pixels agree.
uint64_t HashPixels(const uint32_t* pixels, size_t count)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < count; ++i) {
        hash ^= pixels[i] & 0xFFFFFFu;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Loops because write may take fewer bytes than asked; an interrupted write is retried, and any
// other failure ends the child at once with code 120, leaving the parent a cut-short record
// stream.
void WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(120);
        p += n;
        size -= size_t(n);
    }
}

// Records written by the child, read back by the parent.
enum : char { FrameStarted = 'F', Presented = 'P' };

// Written as raw bytes after a Presented tag, which works because parent and child are the same
// program after fork. It is followed by width*height*4 pixel bytes when hasPixels is 1, then by
// probeLength probe bytes.
struct PresentHeader {
    int32_t frame, width, height, hasPixels;
    uint64_t hash;
    int64_t randCalls, randomUpToCalls;
    uint32_t probeLength;
};

class ScriptHost : public kitimpl::Host {
public:
    ScriptHost(const RunOptions& options, int fd) : options_(options), fd_(fd) {}

    // Inactive entries are skipped without counting as a frame, and -1 once the script is used up
    // ends the game's loop through the backend. Example: entries active, inactive, active give
    // frames 0 and 1 from entries 0 and 2, and the third call returns -1.
    int Pump() override
    {
        ++next_;
        while (next_ < int(options_.input.size()) && options_.input[size_t(next_)].inactive) ++next_;
        if (next_ >= int(options_.input.size())) return -1;
        ++started_;
        char tag = FrameStarted;
        WriteAll(fd_, &tag, 1);
        return 0;
    }

    // Before the first Pump, Current is null and keys stay as the caller left them.
    void Keyboard(unsigned char keys[256]) override
    {
        if (const FrameInput* in = Current()) std::memcpy(keys, in->keys.data(), 256);
    }

    void Mouse(int* x, int* y, int* buttons) override
    {
        if (const FrameInput* in = Current()) {
            *x = in->mouseX;
            *y = in->mouseY;
            *buttons = in->mouseButtons;
        }
    }

    // frame counts started frames minus one, not the script index. A failPresent hook that returns
    // true fails the present before anything is written. The hash is taken even when no pixels are
    // captured.
    bool Present(const uint32_t* pixels, int width, int height) override
    {
        size_t count = size_t(width) * size_t(height);
        int frame = started_ - 1;
        if (options_.failPresent && options_.failPresent(frame)) return false;
        PresentHeader header{};
        header.frame = frame;
        header.width = width;
        header.height = height;
        header.hash = HashPixels(pixels, count);
        header.hasPixels = (!options_.capture || options_.capture(frame)) ? 1 : 0;
        header.randCalls = kitimpl::RandCalls();
        header.randomUpToCalls = kitimpl::RandomUpToCalls();
        std::string probe = options_.probe ? options_.probe(frame) : std::string();
        header.probeLength = uint32_t(probe.size());
        char tag = Presented;
        WriteAll(fd_, &tag, 1);
        WriteAll(fd_, &header, sizeof header);
        if (header.hasPixels) WriteAll(fd_, pixels, count * 4);
        WriteAll(fd_, probe.data(), probe.size());
        return true;
    }

    bool FixedSeed(uint32_t* seed) override
    {
        *seed = options_.seed;
        return options_.fixSeed;
    }

    bool LockDir(std::string* runtimeDir, std::string* fallbackBase) override
    {
        *runtimeDir = options_.lockDir;
        *fallbackBase = options_.lockFallbackBase;
        return options_.singleInstanceLock;
    }

private:
    const FrameInput* Current() const
    {
        if (next_ < 0 || next_ >= int(options_.input.size())) return nullptr;
        return &options_.input[size_t(next_)];
    }

    const RunOptions& options_;
    int fd_;
    int next_ = -1;
    int started_ = 0;
};

// Copies and advances p only when size bytes remain before end, so a cut-short record gives false
// and leaves p unchanged.
bool ReadExact(const char*& p, const char* end, void* out, size_t size)
{
    if (size_t(end - p) < size) return false;
    std::memcpy(out, p, size);
    p += size;
    return true;
}

}  // namespace

// Gives the last record with that frame number, or null when there is none.
const PresentedFrame* RunResult::Frame(int frame) const
{
    const PresentedFrame* found = nullptr;
    for (const PresentedFrame& f : presented) {
        if (f.frame == frame) found = &f;
    }
    return found;
}

RunResult Run(EntryPoint winMain, const RunOptions& options)
{
    RunResult result;
    // The child writes its records here, and the descriptor and its offset are shared across fork,
    // so the parent later maps the file from the start. A signal of -1 means the run could not be
    // set up.
    int fd = memfd_create("kitdriver", MFD_CLOEXEC);
    if (fd < 0) {
        result.signal = -1;
        return result;
    }
    // Flushed before fork so that output buffered in the parent is not written a second time by
    // the child.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(options.workDir.c_str()) != 0) _exit(121);
        static ScriptHost* host = nullptr;
        host = new ScriptHost(options, fd);
        kitimpl::g_host = host;
        kitimpl::ResetForNewProgram();
        // An exception leaving WinMain ends a real program through
        // std::terminate; here it must not unwind into the caller's code.
        int code = 0;
        try {
            code = winMain(nullptr, nullptr, const_cast<char*>(""), 1);
        } catch (...) {
            std::abort();
        }
        std::fflush(nullptr);
        // Only the low 8 bits of a status reach the parent, so 256 would read as 0. _exit skips
        // exit handlers and the static destructors copied from the parent.
        _exit(code & 0xFF);
    }

    int status = 0;
    int waited = 0;
    // Polls every 10 ms. After timeoutSeconds*100 polls, about timeoutSeconds seconds, the child
    // is killed and reaped, so result.signal becomes SIGKILL.
    for (;;) {
        pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (waited >= options.timeoutSeconds * 100) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        usleep(10000);
        ++waited;
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);

    off_t size = lseek(fd, 0, SEEK_END);
    if (size > 0) {
        void* map = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            const char* p = static_cast<const char*>(map);
            const char* end = p + size;
            char tag;
            // Reading stops at the end of the data, at a cut-short record or at an unknown tag,
            // and every complete record before that is kept.
            while (ReadExact(p, end, &tag, 1)) {
                if (tag == FrameStarted) {
                    ++result.framesStarted;
                    continue;
                }
                PresentHeader header;
                if (tag != Presented || !ReadExact(p, end, &header, sizeof header)) break;
                PresentedFrame frame;
                frame.frame = header.frame;
                frame.hash = header.hash;
                frame.width = header.width;
                frame.height = header.height;
                frame.randCalls = header.randCalls;
                frame.randomUpToCalls = header.randomUpToCalls;
                if (header.hasPixels) {
                    frame.pixels.resize(size_t(header.width) * size_t(header.height));
                    if (!ReadExact(p, end, frame.pixels.data(), frame.pixels.size() * 4)) break;
                    // The top byte is dropped as in the hash, so captured pixels match the hash
                    // and SaveFrame's RGB888 format.
                    for (uint32_t& px : frame.pixels) px &= 0xFFFFFFu;
                }
                frame.probe.resize(header.probeLength);
                if (!ReadExact(p, end, frame.probe.data(), header.probeLength)) break;
                result.presented.push_back(std::move(frame));
            }
            munmap(map, size_t(size));
        }
    }
    close(fd);

    // The program's log in its working folder; when the log is absent, result.log stays empty.
    std::ifstream log(options.workDir + "/Log.txt");
    std::stringstream text;
    text << log.rdbuf();
    result.log = text.str();
    return result;
}

bool SaveFrame(const PresentedFrame& frame, const std::string& name)
{
    const char* dir = std::getenv("KIT_SHOTS");
    // Having nothing to save is no failure: with KIT_SHOTS unset or empty, or a frame without
    // captured pixels, it returns true.
    if (!dir || !dir[0] || frame.pixels.empty()) return true;
    // The surface wraps the frame's pixels without copying them; SDL only reads them while saving,
    // hence the const_cast.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(frame.pixels.data()), frame.width, frame.height, 32, frame.width * 4,
        SDL_PIXELFORMAT_RGB888);
    if (!surface) return false;
    std::string path = std::string(dir) + "/" + name + ".png";
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

FrameInput Keys(std::initializer_list<int> down)
{
    FrameInput frame;
    // Keys are taken modulo 256, so key 0x141 marks entry 0x41.
    for (int key : down) frame.keys[size_t(key & 0xFF)] = 1;
    return frame;
}

FrameInput Mouse(int x, int y, int buttons)
{
    FrameInput frame;
    frame.mouseX = x;
    frame.mouseY = y;
    frame.mouseButtons = buttons;
    return frame;
}

void Append(std::vector<FrameInput>& script, const FrameInput& frame, int count)
{
    for (int i = 0; i < count; ++i) script.push_back(frame);
}

}  // namespace kitdriver

// The real sound library and the committed module: the module as libopenmpt reads it, and the
// library's output rendered through SDL's disk audio driver, as fast as it goes, into a pipe.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <libopenmpt/libopenmpt.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/soundlib/sound_library.h"
#include "platform/win32/win32.h"
#include "tests/support/demo_child.h"

namespace {

constexpr int rate = 44100;

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// libopenmpt hands out each metadata string for the caller to free.
std::string metadata(openmpt_module* module, const char* key) {
    const char* value = openmpt_module_get_metadata(module, key);
    std::string copy = value ? value : "";
    openmpt_free_string(value);
    return copy;
}

std::vector<int16_t> samplesOf(const std::vector<char>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    // An empty file has no data pointer, which memcpy must not be given even for no bytes.
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The disk driver's output file is a pipe that a thread drains for as long as a test runs. The
// driver writes silence as fast as it can from the moment the output opens until a song plays,
// however long that takes on a busy machine; drained, none of it piles up on disk. While a render
// collects, the thread keeps the frames from the first sound on, up to the bytes asked for.
class OutputDrain {
public:
    // Makes the pipe at `path` and starts draining it; false if the pipe cannot be made.
    bool start(const std::string& path) {
        if (mkfifo(path.c_str(), 0600) != 0) return false;
        // Open without waiting for a writer; the driver's opens then never wait for a reader.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd_ < 0) return false;
        thread_ = std::thread([this] { drain(); });
        return true;
    }
    ~OutputDrain() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    // From now on, leaves out everything before the first sound and keeps `bytes` from there.
    void collect(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_.clear();
        wanted_ = bytes;
        soundStarted_ = false;
    }
    bool collected() {
        std::lock_guard<std::mutex> lock(mutex_);
        return kept_.size() >= wanted_;
    }
    std::vector<int16_t> samples() {
        std::lock_guard<std::mutex> lock(mutex_);
        return samplesOf(kept_);
    }

private:
    void drain() {
        // A stereo frame split between two reads is completed first.
        char buffer[4 + (1 << 16)];
        size_t carried = 0;
        while (!stopping_) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 10) <= 0) continue;
            ssize_t n = ::read(fd_, buffer + carried, sizeof buffer - carried);
            if (n <= 0) {
                // No writer (none yet, or between two outputs): wait for the next one.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            size_t whole = (carried + size_t(n)) / 4 * 4;
            keep(buffer, whole);
            carried = carried + size_t(n) - whole;
            std::memmove(buffer, buffer + whole, carried);
        }
    }
    void keep(const char* bytes, size_t size) {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t from = 0;
        if (!soundStarted_) {
            while (from < size && !(bytes[from] || bytes[from + 1] || bytes[from + 2] || bytes[from + 3])) from += 4;
            soundStarted_ = from < size;
        }
        size_t take = std::min(size - from, wanted_ - std::min(wanted_, kept_.size()));
        kept_.insert(kept_.end(), bytes + from, bytes + from + take);
    }

    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<char> kept_;
    size_t wanted_ = 0;
    bool soundStarted_ = false;
};

double moduleSeconds(const char* file = moduleFile) {
    std::vector<char> data = readFile(file);
    openmpt_module* module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module) return 0;
    double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return seconds;
}

TEST(Module, IsAnImpulseTrackerLoopOfOverAMinute) {
    std::vector<char> data = readFile(moduleFile);
    ASSERT_GT(data.size(), 4u);
    EXPECT_EQ(std::string(data.data(), 4), "IMPM");
    openmpt_module* module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(metadata(module, "type"), "it");
    EXPECT_EQ(metadata(module, "warnings"), "");
    EXPECT_GE(openmpt_module_get_duration_seconds(module), 60.0);
    EXPECT_GE(openmpt_module_get_num_patterns(module), 3);
    EXPECT_GT(openmpt_module_get_num_orders(module), openmpt_module_get_num_patterns(module));
    EXPECT_GE(openmpt_module_get_num_instruments(module), 3);  // pad, bass and at least one drum
    EXPECT_GE(openmpt_module_get_num_channels(module), 4);
    openmpt_module_destroy(module);
}

// The library's entry points, found the way the demo finds them.
struct SoundLibrary {
    HMODULE library = nullptr;
    decltype(&FSOUND_Init) init = nullptr;
    decltype(&FSOUND_Close) close = nullptr;
    decltype(&FMUSIC_LoadSong) loadSong = nullptr;
    decltype(&FMUSIC_FreeSong) freeSong = nullptr;
    decltype(&FMUSIC_PlaySong) playSong = nullptr;
    decltype(&FMUSIC_SetMasterVolume) setMasterVolume = nullptr;
    decltype(&FMUSIC_SetLooping) setLooping = nullptr;
};

template <typename Proc> void bind(HMODULE library, const char* name, Proc* proc) {
    FARPROC found = GetProcAddress(library, name);
    static_assert(sizeof found == sizeof *proc);
    std::memcpy(proc, &found, sizeof found);
}

class SoundLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path().string() + "/deluge-sound-XXXXXX";
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        output = folder + "/output.raw";
        ASSERT_TRUE(drain.start(output));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        sound.library = LoadLibraryA(soundLibraryFile);
        ASSERT_NE(sound.library, nullptr);
        bind(sound.library, "_FSOUND_Init@12", &sound.init);
        bind(sound.library, "_FSOUND_Close@0", &sound.close);
        bind(sound.library, "_FMUSIC_LoadSong@4", &sound.loadSong);
        bind(sound.library, "_FMUSIC_FreeSong@4", &sound.freeSong);
        bind(sound.library, "_FMUSIC_PlaySong@4", &sound.playSong);
        bind(sound.library, "_FMUSIC_SetMasterVolume@8", &sound.setMasterVolume);
        bind(sound.library, "_FMUSIC_SetLooping@8", &sound.setLooping);
        ASSERT_TRUE(sound.init && sound.close && sound.loadSong && sound.freeSong && sound.playSong &&
                    sound.setMasterVolume && sound.setLooping);
    }
    void TearDown() override {
        if (sound.close) sound.close();
        if (sound.library) FreeLibrary(sound.library);
        std::filesystem::remove_all(folder);
    }

    // Plays the module with the given volume and looping until `seconds` of sound have come out
    // after the first sound, then closes the output; the frames from the first sound on.
    std::vector<int16_t> render(int volume, signed char looping, double seconds, const char* file = moduleFile) {
        size_t keep = size_t(seconds * rate) * 2;
        drain.collect(keep * 2);
        EXPECT_NE(sound.init(rate, 32, 0), 0);
        FMUSIC_MODULE* song = sound.loadSong(file);
        EXPECT_NE(song, nullptr);
        EXPECT_NE(sound.setMasterVolume(song, volume), 0);
        EXPECT_NE(sound.setLooping(song, looping), 0);
        EXPECT_NE(sound.playSong(song), 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!drain.collected() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(sound.freeSong(song), 0);
        sound.close();
        std::vector<int16_t> samples = drain.samples();
        EXPECT_GE(samples.size(), keep);
        return samples;
    }

    std::string folder, output;
    OutputDrain drain;
    SoundLibrary sound;
};

// Root mean square of frames [from, to) seconds, both channels, as a fraction of full scale.
double rms(const std::vector<int16_t>& samples, double from, double to) {
    size_t begin = size_t(from * rate) * 2, end = std::min(samples.size(), size_t(to * rate) * 2);
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
    return end > begin ? std::sqrt(sum / double(end - begin)) / 32768.0 : 0.0;
}

// Looping on: sound in every second, past the module's end into its second time round, at
// levels with headroom (nothing reaches full scale even at full volume).
TEST_F(SoundLibraryTest, ModuleLoopsPastItsEndWithoutClipping) {
    double length = moduleSeconds();
    ASSERT_GE(length, 60.0);
    std::vector<int16_t> samples = render(256, -1, length + 10.0);
    for (double second = 0; second + 1 <= length + 10.0; ++second)
        EXPECT_GT(rms(samples, second, second + 1), 0.01) << "silent at " << second << " s";
    int16_t peak = 0;
    for (int16_t v : samples) peak = std::max<int16_t>(peak, int16_t(std::abs(int(v))));
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 8000);
    // The second time round sounds like the first.
    EXPECT_NEAR(rms(samples, length + 1, length + 9), rms(samples, 1, 9), 0.2 * rms(samples, 1, 9));
}

// A module of another format, the project's own MOD loop (tests/data), through the same calls:
// sound in every second at the demo's volume, the second time round as loud as the first, with
// headroom; its level and length are in the test's record.
TEST_F(SoundLibraryTest, ModulesOfOtherFormatsPlayAndLoop) {
    std::vector<char> data = readFile(LOOP_MODULE_FILE);
    openmpt_module* module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(metadata(module, "type"), "mod");
    EXPECT_EQ(metadata(module, "warnings"), "");
    openmpt_module_destroy(module);
    double length = moduleSeconds(LOOP_MODULE_FILE);
    ASSERT_GE(length, 10.0);
    ASSERT_LE(length, 30.0);
    std::vector<int16_t> samples = render(128, -1, 2 * length + 2.0, LOOP_MODULE_FILE);
    for (double second = 0; second + 1 <= 2 * length + 2.0; ++second)
        EXPECT_GT(rms(samples, second, second + 1), 0.01) << "silent at " << second << " s";
    double first = rms(samples, 0, length), second = rms(samples, length, 2 * length);
    EXPECT_NEAR(second, first, 0.05 * first);
    int16_t peak = 0;
    for (int16_t v : samples) peak = std::max<int16_t>(peak, int16_t(std::abs(int(v))));
    EXPECT_LT(peak, 32000);
    RecordProperty("length_seconds", std::to_string(length));
    RecordProperty("rms_at_volume_128", std::to_string(first));
    RecordProperty("peak", std::to_string(peak));
}

// Looping off: the song ends and the output goes silent; volume 128 is half the amplitude.
TEST_F(SoundLibraryTest, WithoutLoopingTheSongEndsAndVolumeScales) {
    double length = moduleSeconds();
    std::vector<int16_t> full = render(256, 0, length + 3.0);
    std::vector<int16_t> half = render(128, 0, 30.0);
    EXPECT_EQ(rms(full, length + 1.0, length + 3.0), 0.0);
    EXPECT_GT(rms(full, length - 3.0, length - 1.0), 0.01);
    EXPECT_NEAR(rms(half, 0, 30) / rms(full, 0, 30), 0.5, 0.01);
}

// A null or unknown song does nothing in every call; what cannot be played is a null song.
TEST_F(SoundLibraryTest, NullSongsAndUnplayableFilesAreHarmless) {
    EXPECT_EQ(sound.loadSong(moduleFile), nullptr) << "no output open yet";
    ASSERT_NE(sound.init(rate, 32, 0), 0);
    EXPECT_NE(sound.init(rate, 32, 0), 0) << "already open";
    FMUSIC_MODULE* none = nullptr;
    EXPECT_EQ(sound.setMasterVolume(none, 128), 0);
    EXPECT_EQ(sound.setLooping(none, -1), 0);
    EXPECT_EQ(sound.playSong(none), 0);
    EXPECT_EQ(sound.freeSong(none), 0);
    EXPECT_EQ(sound.loadSong(nullptr), nullptr);

    // What is not a module: whatever its name says, whatever the bytes look like.
    std::string empty = output + ".empty", text = output + ".txt", noise = output + ".xm";
    std::string unreadable = output + ".unreadable.it";
    std::ofstream(empty).close();
    std::ofstream(text) << "not a module\n";
    std::ofstream noiseFile(noise, std::ios::binary);
    for (uint32_t i = 0, x = 12345; i < 8192; ++i) x = x * 1103515245u + 12345u, noiseFile.put(char(x >> 24));
    noiseFile.close();
    std::filesystem::copy_file(LOOP_MODULE_FILE, unreadable);
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    std::vector<std::string> refused = {empty, text, noise, output + ".missing", folder};
    if (geteuid() != 0) refused.push_back(unreadable);  // root reads it all the same
    for (const std::string& name : refused) EXPECT_EQ(sound.loadSong(name.c_str()), nullptr) << name;
    for (const std::string& name : {empty, text, noise, unreadable}) std::filesystem::remove(name);

    FMUSIC_MODULE* song = sound.loadSong(moduleFile);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(sound.setMasterVolume(song, 257), 0);
    EXPECT_EQ(sound.setMasterVolume(song, -1), 0);
    EXPECT_NE(sound.playSong(song), 0);
    EXPECT_NE(sound.freeSong(song), 0);
    EXPECT_EQ(sound.freeSong(song), 0) << "freed twice";
    EXPECT_EQ(sound.playSong(song), 0) << "played after it was freed";

    // Songs left loaded go with the output; their handles are dead afterwards.
    FMUSIC_MODULE* left = sound.loadSong(moduleFile);
    ASSERT_NE(left, nullptr);
    sound.close();
    EXPECT_EQ(sound.playSong(left), 0);
    sound.close();
    EXPECT_EQ(sound.init(1000, 32, 0), 0) << "a rate no output takes";
}

}  // namespace

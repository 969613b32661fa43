// The import window on a large sample library and a long recording:
// opening a folder of 5,000 WAVs (listing, sorting and the pattern), typing
// a pattern into it, and copying a 20 MB WAV into a slot (temporary file,
// flush, rename).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "audio/openal_sound_library.h"
#include "core/messages.h"
#include "ui/import/slot_files.h"

namespace {

namespace fs = std::filesystem;
using namespace ronka;

// Scratch directory with a random name under the system temp directory; it is created on
// construction and removed with all its contents on destruction.
class Folder {
public:
    Folder() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("ronka-bench-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Files named as a sample library names them, a fifth of them not WAVs.
void fillLibrary(const fs::path& folder, int count) {
    for (int i = 0; i < count; ++i) {
        // For count 5000, 7919 and 5000 share no factor, so (i * 7919) % count visits every number
        // below count once: names are unique and their numeric order differs from the creation
        // order. For example, i = 0 gives "take_0.txt" and i = 1 gives "take_2919.WAV"; every i
        // divisible by 5 gets ".txt".
        const std::string name = "take_" + std::to_string((i * 7919) % count) + (i % 5 == 0 ? ".txt" : ".WAV");
        std::ofstream(folder / name) << "RIFF";
    }
    // Fifty subfolders so the listing also meets directories beside the files.
    for (int i = 0; i < 50; ++i) fs::create_directories(folder / ("session " + std::to_string(i)));
}

// The disk, without a program behind it.
class RealDisk final : public ui::importer::FileSystemHost {
public:
    // Returns buffer 0 and loads nothing, so only the listing and filtering work is timed.
    audio::SoundBuffer reloadSlot(int, const std::string&) override { return 0; }
    audio::SoundBuffer loadPreview(const std::string&) override { return 0; }
    void refreshMutePanel() override {}
    void settingsChanged() override {}
};

class NoBoxes final : public Messages {
public:
    void warning(const std::string&) override {}
    void inform(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
};

void BM_OpenAFolderOf5000Files(benchmark::State& state) {
    Folder folder;
    fillLibrary(folder.path(), 5000);
    RealDisk disk;
    auto sound = audio::OpenALSoundLibrary::createLoopback();
    NoBoxes boxes;
    std::string lastDir = folder.path().string() + "/";
    int32_t volume = -500;
    std::size_t shown = 0;
    for (auto _ : state) {
        // Built inside the loop so that each iteration pays the full cost of opening the folder.
        ui::importer::ImportLogic logic({folder.path().string(), 7, 6, lastDir, volume}, disk, *sound, boxes);
        shown = logic.view().files.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["files_shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_OpenAFolderOf5000Files)->Unit(benchmark::kMillisecond);

void BM_TypeAPatternInAFolderOf5000Files(benchmark::State& state) {
    Folder folder;
    fillLibrary(folder.path(), 5000);
    RealDisk disk;
    auto sound = audio::OpenALSoundLibrary::createLoopback();
    NoBoxes boxes;
    std::string lastDir = folder.path().string() + "/";
    int32_t volume = -500;
    ui::importer::ImportLogic logic({folder.path().string(), 7, 6, lastDir, volume}, disk, *sound, boxes);
    // Each pattern extends the previous one, as if typed key by key; there are five, which matches
    // the five items counted per iteration.
    const char* typed[] = {"t", "ta", "tak", "take_1*", "take_12*.wav"};
    for (auto _ : state)
        for (const char* p : typed) logic.setPattern(p);
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_TypeAPatternInAFolderOf5000Files)->Unit(benchmark::kMicrosecond);

void BM_CopyA20MbWavIntoASlot(benchmark::State& state) {
    Folder folder;
    fs::create_directories(folder.path() / "User Files/XRT");
    const fs::path source = folder.path() / "long.wav";
    {
        std::ofstream out(source, std::ios::binary);
        // Twenty 1 MiB chunks make a 20,971,520-byte source.
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 20; ++i) out << chunk;
    }
    const std::string dest = (folder.path() / "User Files/XRT/XRT_on_low.wav").string();
    std::string reason;
    for (auto _ : state)
        if (!ui::importer::copyIntoSlot(source.string(), dest, reason)) state.SkipWithError(reason.c_str());
    // 20 << 20 is 20,971,520, the size of the source written above.
    state.SetBytesProcessed(state.iterations() * (20 << 20));
}
BENCHMARK(BM_CopyA20MbWavIntoASlot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Cost of the saved progress: one coin credit (three entry writes and a save to a real
// file), on a quiet disk and on a busy one, and one read of every value of the progress
// record.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "game/storage/GamePrefs.h"
#include "game/storage/ProgressReport.h"
#include "game/storage/xPrefs.h"
#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh directory of the temp dir (on a real disk here: set TMPDIR to measure
// another one), removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string tmpl = (fs::temp_directory_path() / "puff-prefs-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        xPrefs::UseSalts({"BenchPrivateKey00020", {"BenchSa0", "BenchSa1", "BenchSa2", "BenchSa3", "BenchSa4"}});
        puff::Prefs::open(dir_);
    }
    ~BenchStore() {
        puff::Prefs::close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// A busy disk: another writer beside the store, writing 1 MiB blocks and syncing each one
// (as a download, a build or another app's database would), for as long as it lives.
class BusyDisk {
public:
    explicit BusyDisk(const fs::path& dir) : file_(dir / "busy-writer.bin") {
        thread_ = std::thread([this] {
            const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0) return;
            std::vector<char> block(1 << 20, 'x');
            for (int n = 0; !stop_.load(std::memory_order_relaxed); ++n) {
                // Rewrites the same 16 MiB over and over, so the disk does not fill up.
                if (::pwrite(fd, block.data(), block.size(), static_cast<off_t>(n % 16) * 1048576) < 0) break;
                ::fdatasync(fd);
                syncs_.fetch_add(1, std::memory_order_relaxed);
            }
            ::close(fd);
        });
    }
    ~BusyDisk() {
        stop_ = true;
        thread_.join();
        std::error_code ec;
        fs::remove(file_, ec);
    }
    long syncs() const { return syncs_.load(); }

private:
    fs::path file_;
    std::atomic<bool> stop_{false};
    std::atomic<long> syncs_{0};
    std::thread thread_;
};

// Credits one coin per iteration and adds the slowest credits to the counters: a save that
// waits for the disk shows there even when the mean hides it.
void creditAndCount(benchmark::State& state) {
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(GamePrefs::IncreaseCoins(1));
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    state.counters["over_1ms"] = static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
}

void BM_IncreaseCoins(benchmark::State& state) {
    BenchStore store;
    GamePrefs::OnCoinsRefresgEvent.add([](int count) { benchmark::DoNotOptimize(count); });
    creditAndCount(state);
    GamePrefs::OnCoinsRefresgEvent.clear();
}
BENCHMARK(BM_IncreaseCoins)->Unit(benchmark::kMicrosecond);

// The same credit while another writer keeps the disk busy syncing (see BusyDisk).
void BM_IncreaseCoinsBusyDisk(benchmark::State& state) {
    BenchStore store;
    BusyDisk busy(store.dir());
    creditAndCount(state);
    state.counters["busy_syncs"] = static_cast<double>(busy.syncs());
}
BENCHMARK(BM_IncreaseCoinsBusyDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same credit with no file behind it: what the tamper check and the table cost alone.
void BM_IncreaseCoinsInMemory(benchmark::State& state) {
    xPrefs::UseSalts({"BenchPrivateKey00020", {"BenchSa0", "BenchSa1", "BenchSa2", "BenchSa3", "BenchSa4"}});
    puff::Prefs::openInMemory();
    for (auto _ : state) benchmark::DoNotOptimize(GamePrefs::IncreaseCoins(1));
    puff::Prefs::close();
}
BENCHMARK(BM_IncreaseCoinsInMemory)->Unit(benchmark::kMicrosecond);

void BM_ReadProgress(benchmark::State& state) {
    BenchStore store;
    GamePrefs::IncreaseCoins(1234);
    GamePrefs::SetCurrentLevel(17);
    GamePrefs::SetStarted();
    GamePrefs::SetNotFirstTime();
    GamePrefs::SetSound(true);
    GamePrefs::SetVibrate(true);
    GamePrefs::SetCurentSkin(103);
    GamePrefs::SetPowerUp(1);
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 103, 104, 105, 106, 107, 108, 1000, 1001, 1002};
    for (int id : ids) GamePrefs::AddCurentWatchedSkin(id);
    for (auto _ : state) {
        int sum = GamePrefs::GetCoins() + GamePrefs::GetCurrentLevel() + GamePrefs::GetCurentSkin() +
                  GamePrefs::GetCurentPowerUp();
        sum += GamePrefs::IsRetray() + GamePrefs::IsFirstTime() + GamePrefs::GetSound() + GamePrefs::GetVibrate();
        for (int id : ids) sum += GamePrefs::GetCurentWatchedSkin(id);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadProgress)->Unit(benchmark::kMicrosecond);

void BM_ProgressShowJson(benchmark::State& state) {
    BenchStore store;
    for (int id : {0, 5, 103, 1002}) GamePrefs::AddCurentWatchedSkin(id);
    for (auto _ : state) benchmark::DoNotOptimize(progressShowJson({0, 5, 103}));
}
BENCHMARK(BM_ProgressShowJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

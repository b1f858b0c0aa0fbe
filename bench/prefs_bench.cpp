// Cost of the saved progress: one coin credit (three entry writes and a save to a real
// file), and one read of every value of the progress record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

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

private:
    fs::path dir_;
};

void BM_IncreaseCoins(benchmark::State& state) {
    BenchStore store;
    GamePrefs::OnCoinsRefresgEvent.add([](int count) { benchmark::DoNotOptimize(count); });
    for (auto _ : state) benchmark::DoNotOptimize(GamePrefs::IncreaseCoins(1));
    GamePrefs::OnCoinsRefresgEvent.clear();
}
BENCHMARK(BM_IncreaseCoins)->Unit(benchmark::kMicrosecond);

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

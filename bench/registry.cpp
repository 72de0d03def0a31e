// The per-user registry store as RegIni uses it: 50,000 values written one call each into a new
// store (50 sections of 1,000), then read back one call each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/registry/registry_store.h"

namespace {

constexpr int kSections = 50, kKeys = 1000;

std::string freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-registry-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void writeAll(registry::TRegIniFile& ini) {
  for (int s = 0; s < kSections; ++s)
    for (int k = 0; k < kKeys; ++k)
      ini.WriteString("Section" + std::to_string(s), "key" + std::to_string(k), "value " + std::to_string(s * kKeys + k));
}

void Write50000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string folder = freshFolder();
    state.ResumeTiming();
    registry::TRegIniFile ini("Software\\Bench", registry::TRegistryStore(folder + "/registry.db"));
    writeAll(ini);
    state.PauseTiming();
    std::filesystem::remove_all(folder);
    state.ResumeTiming();
  }
}
BENCHMARK(Write50000)->Unit(benchmark::kMillisecond)->Iterations(1);

void Read50000(benchmark::State& state) {
  std::string folder = freshFolder();
  {
    registry::TRegIniFile ini("Software\\Bench", registry::TRegistryStore(folder + "/registry.db"));
    writeAll(ini);
  }
  for (auto _ : state) {
    // A new object, as a new script run has.
    registry::TRegIniFile ini("Software\\Bench", registry::TRegistryStore(folder + "/registry.db"));
    size_t found = 0;
    for (int s = 0; s < kSections; ++s)
      for (int k = 0; k < kKeys; ++k)
        found += ini.ReadString("Section" + std::to_string(s), "key" + std::to_string(k), "").size() > 0;
    if (found != size_t(kSections) * kKeys) state.SkipWithError("a value was lost");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(Read50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

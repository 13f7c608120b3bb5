// The project's indexes, all on tw::HashIndex, against abseil's flat_hash_map doing the same
// work with the same hashes and comparisons: a page's names filed and then looked up as glue
// asks for them, designations found and added, a collection's keys added and asked for.
#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/fold_key.h"
#include "drafton/model/name_index.h"
#include "extract/text_index.h"
#include "model/keyed_collection.h"

namespace {

// A ladder's shape names, in page order.
std::vector<std::string> Names(std::size_t count) {
  static const char* const kKinds[] = {"Junction.", "Resistor.s", "Resistor.p", "Ground.g",
                                       "Wire.a",    "Wire.b",     "Wire.c",     "Wire.d"};
  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; names.size() < count; ++i)
    for (const char* kind : kKinds)
      if (names.size() < count) names.push_back(kind + std::to_string(i));
  return names;
}

// The names asked for: every one, near page order or shuffled, one in 64 in small letters.
std::vector<std::string> Queries(const std::vector<std::string>& names, bool shuffled) {
  std::vector<std::string> queries;
  queries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) queries.push_back(names[(i * 7) % names.size()]);
  for (std::size_t i = 0; i < queries.size(); i += 64) queries[i] = tw::FoldKey(queries[i]);
  if (shuffled) std::shuffle(queries.begin(), queries.end(), std::mt19937(9));
  return queries;
}

struct FoldedHasher {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return tw::FoldedHash(name); }
};
struct FoldedEquals {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return tw::FoldedEqual(a, b); }
};
using AbslNames = absl::flat_hash_map<std::string_view, std::uint32_t, FoldedHasher, FoldedEquals>;

struct NameWork {
  std::vector<std::string> names, queries;
  std::vector<std::string_view> nameViews, queryViews;
  std::vector<std::uint32_t> values;
  explicit NameWork(const benchmark::State& state)
      : names(Names(static_cast<std::size_t>(state.range(0)))),
        queries(Queries(names, state.range(1) != 0)),
        nameViews(names.begin(), names.end()),
        queryViews(queries.begin(), queries.end()),
        values(queries.size()) {}
};

void BM_NamesOnHashIndex(benchmark::State& state) {
  NameWork work(state);
  for (auto _ : state) {
    drafton::NameIndex index;
    index.InsertMany(work.nameViews, 0);
    index.FindMany(work.queryViews, work.values);
    benchmark::DoNotOptimize(work.values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// abseil asked one name at a time, and in batches whose slots are asked for ahead.
template <bool kAhead>
void BM_NamesOnAbseil(benchmark::State& state) {
  NameWork work(state);
  constexpr std::size_t kDistance = 16;
  for (auto _ : state) {
    AbslNames index;
    index.reserve(work.names.size());
    for (std::size_t i = 0; i < work.names.size(); ++i)
      index.try_emplace(work.nameViews[i], static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < work.queries.size(); ++i) {
      if (kAhead && i + kDistance < work.queries.size())
        index.prefetch(work.queryViews[i + kDistance]);
      const auto it = index.find(work.queryViews[i]);
      work.values[i] = it == index.end() ? UINT32_MAX : it->second;
    }
    benchmark::DoNotOptimize(work.values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::vector<std::string> Designations(std::size_t count) {
  std::vector<std::string> designations;
  designations.reserve(count);
  for (std::size_t i = 0; designations.size() < count; ++i) {
    designations.push_back("RS" + std::to_string(i));
    designations.push_back("RP" + std::to_string(i));
  }
  return designations;
}

// Each designation looked for, then added, as collection checks them.
void BM_DesignationsOnHashIndex(benchmark::State& state) {
  const auto designations = Designations(static_cast<std::size_t>(state.range(0)));
  const auto textOf = [&](std::uint32_t i) -> const std::string& { return designations[i]; };
  for (auto _ : state) {
    tw::collect::TextIndex index;
    std::size_t repeats = 0;
    for (std::uint32_t i = 0; i < designations.size(); ++i) {
      if (index.Find(designations[i], textOf) != tw::collect::TextIndex::kAbsent) ++repeats;
      index.Add(designations[i], i);
    }
    benchmark::DoNotOptimize(repeats);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DesignationsOnAbseil(benchmark::State& state) {
  const auto designations = Designations(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    absl::flat_hash_map<std::string_view, std::uint32_t> index;
    std::size_t repeats = 0;
    for (std::uint32_t i = 0; i < designations.size(); ++i)
      if (!index.try_emplace(designations[i], i).second) ++repeats;
    benchmark::DoNotOptimize(repeats);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A collection's records added by key, then every key asked for in a shuffled order.
void BM_KeysOnHashIndex(benchmark::State& state) {
  const auto names = Names(static_cast<std::size_t>(state.range(0)));
  const auto queries = Queries(names, true);
  for (auto _ : state) {
    tw::KeyedCollection<int> records;
    records.Reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) records.Add(names[i], static_cast<int>(i));
    std::size_t sum = 0;
    for (const auto& query : queries) sum += records.PositionOf(query);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same keys kept folded end to end, and abseil's map from them to positions.
void BM_KeysOnAbseil(benchmark::State& state) {
  const auto names = Names(static_cast<std::size_t>(state.range(0)));
  const auto queries = Queries(names, true);
  for (auto _ : state) {
    std::string keys;
    keys.reserve(16 * names.size());
    std::vector<int> records;
    records.reserve(names.size());
    AbslNames index;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::size_t at = keys.size();
      tw::AppendFoldedKey(keys, names[i]);
      const std::string_view key = std::string_view(keys).substr(at);
      if (index.try_emplace(key, static_cast<std::uint32_t>(i)).second)
        records.push_back(static_cast<int>(i));
    }
    std::size_t sum = 0;
    for (const auto& query : queries) {
      const auto it = index.find(std::string_view(query));
      sum += it == index.end() ? SIZE_MAX : it->second;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void NameSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"names", "shuffled"})->Unit(benchmark::kMillisecond);
  for (const std::int64_t shuffled : {0, 1})
    for (const std::int64_t names : {100000, 1000000}) b->Args({names, shuffled});
}

BENCHMARK(BM_NamesOnHashIndex)->Apply(NameSizes);
BENCHMARK(BM_NamesOnAbseil<false>)->Apply(NameSizes);
BENCHMARK(BM_NamesOnAbseil<true>)->Apply(NameSizes);
BENCHMARK(BM_DesignationsOnHashIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignationsOnAbseil)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysOnHashIndex)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysOnAbseil)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

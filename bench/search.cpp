// SPDX-License-Identifier: MIT
// Searching the whole book's words in memory: match_query over every page
// of the compiled-in model, beside a plain scan of the same bytes for the
// same words (memmem, no folding, no decoding), the limit of any search
// that reads every page. bench/run prints both with the target.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/model.h"
#include "content/search.h"

namespace {

// A word the book has often, one it has a few times, and two words at once.
const char* const queries[] = {"neveles", "sarospatak", "comenius kollegium"};

void BM_search_book(benchmark::State& state) {
    const char* query = queries[state.range(0)];
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int k = 0; k < model_page_count; ++k)
            hits += match_query(page_texts[k], static_cast<uint32_t>(std::strlen(page_texts[k])), query) >= 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_search_book)->DenseRange(0, 2)->ArgName("query");

void BM_plain_scan(benchmark::State& state) {
    std::vector<std::string> words;
    std::string q = queries[state.range(0)];
    for (size_t at = 0; at < q.size();) {
        size_t end = q.find(' ', at);
        if (end == std::string::npos) end = q.size();
        words.push_back(q.substr(at, end - at));
        at = end + 1;
    }
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int k = 0; k < model_page_count; ++k) {
            size_t n = std::strlen(page_texts[k]);
            bool all = true;
            for (const std::string& w : words) all = all && memmem(page_texts[k], n, w.data(), w.size());
            hits += all;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_plain_scan)->DenseRange(0, 2)->ArgName("query");

}  // namespace

BENCHMARK_MAIN();

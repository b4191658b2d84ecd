// ours_benchmark: top-1, top-10 and service time of the recognition engines on
// held-out inks of GB2312 level-1 characters, one table row per set.
// ours_benchmark --help lists the options.
//
// Each ink goes through the pad's protocol when the service's request handling
// is built in (form body "type=1&wd=..." in, JSON reply out, no socket);
// --direct calls the engines alone. --diagnose also reports how often our
// first pass keeps the right character in its shortlist. The five options
// from --residual-scale (and --network, --blend) try variants of the model without training again.
// --fonts adds the --font-sets (default clean,natural,thinned) made from the glyph
// skeletons of other fonts (training/font_skeletons.py), one row per font
// and set; --errors writes every misread ink of the first engine as a JSON line
// (training/error_sheet.py draws them).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "training/dataset/gb2312.h"
#include "training/dataset/hanzi_data.h"
#include "training/dataset/pad_ink.h"
#include "training/dataset/held_out_inks.h"
#include "training/network_shortlist.h"
#include "engine/ours/classifier.h"
#include "engine/ours/features.h"
#include "engine/ours/ours_engine.h"
#include "common/option_table.h"
#include "common/utf8.h"
#ifdef LANJIAN_BENCH_SERVICE
#include "service/request_handler.h"
#include "engine/zinnia/zinnia_engine.h"
#endif

namespace {

using namespace lanjian;
using Clock = std::chrono::steady_clock;

// The ten best characters for one ink, through the protocol or directly.
std::vector<char32_t> Recognise(const Engine& engine, const Ink& ink, bool direct) {
  std::vector<char32_t> result;
#ifdef LANJIAN_BENCH_SERVICE
  if (!direct) {
    const std::string text = dataset::FormatInkText(ink);
    const std::string body = "type=1&wd=" + (text.size() >= 2 ? text.substr(1, text.size() - 2) : "");
    const ServiceReply reply = HandleServiceRequest(engine, "POST", "/", body);
    const auto json = nlohmann::json::parse(reply.body, nullptr, false);
    if (!json.is_discarded() && json.contains("c") && json["c"].is_string()) {
      // A reply that is not UTF-8 counts as no candidates.
      if (!DecodeUtf8(json["c"].get<std::string>(), &result)) result.clear();
    }
    return result;
  }
#endif
  (void)direct;
  for (const Candidate& c : engine.Recognize(ink, 10)) result.push_back(c.character);
  return result;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Percentile(std::vector<double> v, int p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
}

struct Tally {
  int total = 0, top1 = 0, top10 = 0;
  std::vector<double> ms, cpu;
  void Print(const std::string& set, const std::string& engine) {
    std::printf("| %-11s | %-6s | %5d | %6.1f %% | %6.1f %% | %7.3f | %7.3f | %7.3f | %7.3f |\n", set.c_str(),
                engine.c_str(), total, 100.0 * top1 / std::max(total, 1), 100.0 * top10 / std::max(total, 1),
                Percentile(ms, 50), Percentile(ms, 99), Percentile(cpu, 50), Percentile(cpu, 99));
    std::fflush(stdout);
  }
  void Add(const Tally& o) {
    total += o.total;
    top1 += o.top1;
    top10 += o.top10;
    ms.insert(ms.end(), o.ms.begin(), o.ms.end());
    cpu.insert(cpu.end(), o.cpu.begin(), o.cpu.end());
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string modelPath =
#ifdef LANJIAN_OURS_MODEL
      LANJIAN_OURS_MODEL;
#else
      "lanjian-ours.model";
#endif
  std::vector<std::string> sets = bench::HeldOutSetNames();
  int stride = 4;
  std::uint64_t seed = 7;
  bool direct = false, diagnose = false, level2 = false;
  std::size_t first = 0;
  std::string errorsPath;
  // Variants of the model tried without training again.
  double residualScale = 1, rarePenalty = -1;
  int shortlist = 0, coarse = 0, axes = -1, networkShortlist = -1;
  std::string networkPath;  // network files to put in the model
  double blend = -1;        // the discriminant's weight against the network
  double lead = -1;         // the first network's lead that spares the others
  double viewLead = -1;     // the lead below which the networks read the ink's views too
  std::string viewList;     // the views instead of the model's: "degrees/slant[/evened],..."
  std::string engineList = "ours,zinnia", setList, fontList, fontSetList = "clean,natural,thinned";
  const OptionTable table = {
      TextOption("--model", "FILE", "our engine's model (default: the one the build trained)", &modelPath),
      TextOption("--engines", "A,B", "engines to compare, ours and/or zinnia (default ours,zinnia)", &engineList),
      TextOption("--sets", "A,B", "held-out sets (default: all of them)", &setList),
      WholeOption("--stride", "N", "every N-th character of the level (default 4)", &stride, 1, 100000),
      WholeOption("--first", "N", "only the first N characters of the level (default: all)", &first, 1, 100000),
      Switch("--level2", "judge GB2312 level 2 instead of level 1", &level2),
      WholeOption("--seed", "N", "seed of the held-out inks (default 7)", &seed, 0,
                  std::numeric_limits<long long>::max()),
      Switch("--direct", "call the engines directly, not through the request handling", &direct),
      Switch("--diagnose", "also report how often our shortlist keeps the right character", &diagnose),
      RealOption("--residual-scale", "X", "scale the model's residual variance", &residualScale, 0.01, 100),
      RealOption("--rare-penalty", "X", "penalty of characters outside level 1 (default: the model's)", &rarePenalty, 0,
                 1000),
      WholeOption("--shortlist", "N", "classes the first pass keeps (default: the model's)", &shortlist, 1, 100000),
      WholeOption("--network-shortlist", "N",
                  "the network's best classes that join the shortlist (default: the model's)", &networkShortlist, 0,
                  100000),
      WholeOption("--coarse", "N", "dimensions of the first pass (default: the model's)", &coarse, 1, 4096),
      WholeOption("--axes", "N", "principal axes per class, at most the model's (default: all)", &axes, 0, 4096),
      TextOption("--fonts", "FILE,FILE", "glyph skeletons of other fonts (training/font_skeletons.py)", &fontList),
      TextOption("--font-sets", "A,B", "sets made from --fonts (default clean,natural,thinned)", &fontSetList),
      TextOption("--errors", "FILE", "write the first engine's misread inks there, one JSON line each", &errorsPath),
      TextOption("--network", "FILE,FILE", "put these networks (training/train_network.py) in the model instead",
                 &networkPath),
      RealOption("--blend", "X", "the discriminant's weight against the network (default: the model's)", &blend, 0,
                 100),
      RealOption("--lead", "X", "the first network's lead that spares the others (default: the model's)", &lead, 0,
                 1e30),
      RealOption("--view-lead", "X",
                 "the lead below which the networks read the ink's views too, 0 for never "
                 "(default: the model's)",
                 &viewLead, 0, 1000),
      TextOption("--views", "D/S[/E],D/S[/E]",
                 "the views the closest calls are read in, degrees turned / slant / evened "
                 "(default: the model's)",
                 &viewList),
  };
  int exitCode = 0;
  if (!ReadCommandLine("ours_benchmark", "[options]", table, argc, argv, &exitCode)) return exitCode;
  const std::vector<std::string> engineNames = SplitList(engineList);
  if (!setList.empty()) sets = SplitList(setList);
  const std::vector<std::string> fontFiles = SplitList(fontList), fontSets = SplitList(fontSetList);

  std::string error;
  if (!dataset::Gb2312Available(&error)) {
    std::fprintf(stderr, "ours_benchmark: %s\n", error.c_str());
    return 1;
  }
  std::vector<char32_t> wanted;
  // Level 1 by default; --level2 judges the rarer characters instead.
  const std::vector<char32_t> source =
      level2 ? std::vector<char32_t>(dataset::Gb2312Hanzi().begin() + 3755, dataset::Gb2312Hanzi().end())
             : dataset::Gb2312Level1();
  const std::size_t pool = first > 0 ? std::min(first, source.size()) : source.size();
  for (std::size_t i = 0; i < pool; i += static_cast<std::size_t>(stride)) {
    wanted.push_back(source[i]);
  }
  std::vector<dataset::CharacterTemplate> templates;
  if (!dataset::LoadCharacterTemplates(dataset::DefaultHanziDataDir(), wanted, &templates, nullptr, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  std::vector<std::pair<std::string, std::unique_ptr<Engine>>> engines;
  for (const std::string& name : engineNames) {
    std::unique_ptr<Engine> engine;
    if (name == "ours") {
      ours::Model model;
      if (ours::LoadModel(modelPath, &model, &error)) {
        model.residual *= static_cast<float>(residualScale);
        if (rarePenalty >= 0) {
          for (Eigen::Index c = 0; c < model.penalty.size(); ++c) {
            if (model.penalty[c] > 0) model.penalty[c] = static_cast<float>(rarePenalty);
          }
        }
        if (shortlist > 0) model.shortlist = shortlist;
        if (!networkPath.empty()) {
          // Other networks: the shortlist's factors come from the new first one.
          const bool factored = model.ShortlistRank() > 0;
          const std::int32_t rank = factored ? model.ShortlistRank() : train::kDefaultShortlistRank;
          const std::int32_t classes = factored ? model.networkShortlist : train::kDefaultNetworkShortlist;
          if (!ours::LoadNetworkFiles(SplitList(networkPath), &model.networks, &error) ||
              !train::FactorNetworkShortlist(rank, classes, &model, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
          }
        }
        if (networkShortlist >= 0 && model.ShortlistRank() > 0) model.networkShortlist = networkShortlist;
        if (blend >= 0) model.discriminantWeight = static_cast<float>(blend);
        if (lead >= 0) model.confidentLead = static_cast<float>(lead);
        if (viewLead >= 0) model.viewLead = static_cast<float>(viewLead);
        if (!viewList.empty()) {
          model.closeCallViews.clear();
          for (const std::string& item : SplitList(viewList)) {
            std::vector<std::string> parts;
            for (std::size_t from = 0;;) {
              const std::size_t slash = item.find('/', from);
              parts.push_back(item.substr(from, slash - from));
              if (slash == std::string::npos) break;
              from = slash + 1;
            }
            double degrees = 0, slant = 0, evened = 0;
            if (parts.size() < 2 || parts.size() > 3 || !ReadRealNumber(parts[0], -360, 360, &degrees) ||
                !ReadRealNumber(parts[1], -10, 10, &slant) ||
                (parts.size() == 3 && !ReadRealNumber(parts[2], 0, 1, &evened))) {
              std::fprintf(stderr,
                           "--views: \"%s\" is not degrees/slant or degrees/slant/evened (within -360 to 360 / "
                           "-10 to 10 / 0 to 1)\n",
                           item.c_str());
              return 2;
            }
            model.closeCallViews.push_back(
                {static_cast<float>(degrees), static_cast<float>(slant), static_cast<float>(evened)});
          }
        }
        if (coarse > 0) model.coarseDim = std::min(coarse, model.ReducedDimension());
        if (axes >= 0 && axes < model.AxisCount()) {
          const int k = model.AxisCount();
          ours::RowMatrix vectors(model.ClassCount() * axes, model.ReducedDimension());
          for (int c = 0; c < model.ClassCount(); ++c) {
            vectors.middleRows(c * axes, axes) = model.eigenvectors.middleRows(c * k, axes);
          }
          model.eigenvectors = vectors;
          model.eigenvalues = ours::RowMatrix(model.eigenvalues.leftCols(axes));
        }
        engine = ours::MakeOursEngine(std::move(model));
      }
#ifdef LANJIAN_BENCH_SERVICE
    } else if (name == "zinnia") {
      engine = LoadZinniaEngine(kDefaultZinniaModel, &error);
#endif
    } else {
      error = "engine not available in this build";
    }
    if (!engine) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      return 1;
    }
    engines.emplace_back(name, std::move(engine));
  }
  std::unique_ptr<ours::Classifier> classifier;
  if (diagnose) {
    ours::Model model;
    if (!ours::LoadModel(modelPath, &model, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    classifier = std::make_unique<ours::Classifier>(std::move(model));
  }

  std::printf("%zu level-%d characters per set (every %d-th), %s\n", templates.size(), level2 ? 2 : 1, stride,
#ifdef LANJIAN_BENCH_SERVICE
              direct ? "engines called directly" : "through the service's request handling");
#else
              "engines called directly");
#endif
  std::printf(
      "Times per character: wall clock, and the thread's CPU time (a shared machine's\n"
      "load shows in the first, hardly in the second).\n");
  std::printf("| set         | engine | inks  |  top-1   |  top-10  | p50 ms  | p99 ms  | p50 cpu | p99 cpu |\n");
  std::printf("|-------------|--------|-------|----------|----------|---------|---------|---------|---------|\n");
  std::map<std::string, Tally> overall;
  // Every set from the templates, then the font sets from each font's shapes.
  struct Job {
    std::string label, set;
    const std::vector<dataset::CharacterTemplate>* shapes;
  };
  std::vector<Job> jobs;
  for (const std::string& set : sets) jobs.push_back({set, set, &templates});
  std::vector<std::vector<dataset::CharacterTemplate>> fontShapes(fontFiles.size());
  for (std::size_t f = 0; f < fontFiles.size(); ++f) {
    std::vector<dataset::CharacterTemplate> all;
    if (!dataset::LoadTemplateLines(fontFiles[f], &all, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // The benchmark's characters that the font has.
    for (const auto& t : templates) {
      for (const auto& shape : all) {
        if (shape.character == t.character) fontShapes[f].push_back(shape);
      }
    }
    std::string stem = fontFiles[f].substr(fontFiles[f].find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    for (const std::string& set : fontSets) jobs.push_back({stem + ":" + set, set, &fontShapes[f]});
  }
  FILE* errorFile = errorsPath.empty() ? nullptr : std::fopen(errorsPath.c_str(), "w");
  for (const Job& job : jobs) {
    const std::string& set = job.label;
    const std::vector<dataset::CharacterTemplate>& shapes = *job.shapes;
    std::vector<Ink> inks;
    for (const auto& t : shapes) {
      Ink ink;
      if (!bench::HeldOutInk(job.set, t, seed, 0, &ink)) {
        std::fprintf(stderr, "unknown set %s\n", job.set.c_str());
        return 2;
      }
      inks.push_back(std::move(ink));
    }
    for (const auto& [name, engine] : engines) {
      Tally tally;
      for (std::size_t i = 0; i < inks.size(); ++i) {
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        const std::vector<char32_t> result = Recognise(*engine, inks[i], direct);
        tally.cpu.push_back(ThreadCpuMs() - cpuStart);
        tally.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        const char32_t truth = shapes[i].character;
        ++tally.total;
        if (errorFile && name == engines.front().first && (result.empty() || result[0] != truth)) {
          std::string got;
          for (std::size_t r = 0; r < std::min<std::size_t>(3, result.size()); ++r) got += EncodeUtf8(result[r]);
          std::fprintf(errorFile, "{\"set\":\"%s\",\"truth\":\"%s\",\"got\":\"%s\",\"ink\":\"%s\"}\n", set.c_str(),
                       EncodeUtf8(truth).c_str(), got.c_str(), dataset::FormatInkText(inks[i]).c_str());
        }
        if (!result.empty() && result[0] == truth) ++tally.top1;
        if (std::find(result.begin(), result.begin() + std::min<std::size_t>(10, result.size()), truth) !=
            result.end()) {
          ++tally.top10;
        }
      }
      tally.Print(set, name);
      overall[name].Add(tally);
    }
    if (classifier) {
      int nearest = 0, kept = 0;
      for (std::size_t i = 0; i < inks.size(); ++i) {
        std::vector<float> f;
        ours::ExtractFeatures(inks[i], classifier->model().features, &f);
        const auto list =
            classifier->Shortlist(classifier->Reduce(f), static_cast<std::size_t>(classifier->model().shortlist));
        for (std::size_t j = 0; j < list.size(); ++j) {
          if (classifier->model().characters[static_cast<std::size_t>(list[j].classIndex)] == shapes[i].character) {
            if (j == 0) ++nearest;
            ++kept;
          }
        }
      }
      std::printf("|   first pass: nearest mean top-1 %.1f %%, right character in the shortlist of %d: %.1f %%\n",
                  100.0 * nearest / inks.size(), classifier->model().shortlist, 100.0 * kept / inks.size());
    }
  }
  for (auto& [name, tally] : overall) tally.Print("all sets", name);
  if (errorFile) std::fclose(errorFile);
  return 0;
}

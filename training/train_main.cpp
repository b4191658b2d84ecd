// lanjian-train-ours: writes the model file of our recogniser
// (lanjian-train-ours --help lists the options). --network puts network files
// (training/train_network.py) in the model; each must have been trained for
// the same characters. The first one's last layer is also factored for the
// network shortlist (--network-shortlist, --shortlist-rank).
//
// The same arguments give the same file, byte for byte, whatever --threads is.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "training/dataset/gb2312.h"
#include "training/dataset/hanzi_data.h"
#include "common/option_table.h"
#include "training/network_shortlist.h"
#include "training/trainer.h"

namespace {

const char kProgram[] = "lanjian-train-ours";
const char kSynopsis[] = "--out FILE [options]";

}  // namespace

int main(int argc, char** argv) {
  using namespace lanjian;
  train::TrainOptions options;
  std::string out, data = dataset::DefaultHanziDataDir(), chars = "gb2312", fontFiles, networkFiles;
  std::int32_t networkShortlist = train::kDefaultNetworkShortlist, shortlistRank = train::kDefaultShortlistRank;
  const OptionTable table = {
      TextOption("--out", "FILE", "the model file to write (required)", &out),
      TextOption("--data", "DIR", "the hanzi-writer-data folder (default: the one the build installed)", &data),
      TextOption("--chars", "SET", "gb2312, level1 or a count of GB2312 hanzi from 2 to 6763 (default gb2312)", &chars),
      WholeOption("--samples", "N", "training inks per character", &options.samplesPerClass, 2, 100000),
      RealOption("--augment", "X", "how strongly the inks are distorted", &options.augment, 0, 5),
      RealOption("--natural", "X", "share of inks written fast and joined up", &options.natural, 0, 1),
      TextOption("--fonts", "FILE,FILE", "glyph skeletons from training/font_skeletons.py", &fontFiles),
      RealOption("--font-share", "X", "share of inks drawn from the font skeletons", &options.fontShare, 0, 1),
      WholeOption("--dims", "N", "dimensions after the discriminant projection", &options.reducedDim, 1, 4096),
      WholeOption("--axes", "N", "principal axes kept per class", &options.axisCount, 0, 4096),
      WholeOption("--shortlist", "N", "classes the coarse pass hands to the fine one", &options.shortlist, 1, 100000),
      WholeOption("--coarse", "N", "dimensions of the coarse pass", &options.coarseDim, 1, 4096),
      RealOption("--shrink", "X", "covariance shrinkage", &options.shrink, 0, 1),
      RealOption("--residual", "X", "scale of the residual term", &options.residualScale, 0.01, 100),
      RealOption("--rare-penalty", "X", "score penalty of characters outside GB2312 level 1", &options.rarePenalty, 0,
                 1000),
      {"--directions", "4|8", "stroke directions the features tell apart",
       [&options](const std::string& value, std::string* why) {
         if (value == "4" || value == "8") {
           options.features.directions = value == "4" ? 4 : 8;
           return true;
         }
         *why = "wants 4 or 8";
         return false;
       }},
      RealOption("--imaginary", "X", "weight of the imaginary strokes between pen-ups",
                 &options.features.imaginaryWeight, 0, 1),
      RealOption("--blur", "X", "blur of the direction maps", &options.features.blur, 0.1, 5),
      WholeOption("--threads", "N", "worker threads (the file is the same whatever the count)", &options.threads, 1,
                  256),
      WholeOption("--seed", "N", "seed of the ink generator", &options.seed, 0, 1LL << 62),
      TextOption("--network", "FILE,FILE",
                 "networks from training/train_network.py to put in the model (their judgements are averaged)",
                 &networkFiles),
      WholeOption("--network-shortlist", "N",
                  "the first network's best classes that join the shortlist (default 30; 0: none)", &networkShortlist,
                  0, 65536),
      WholeOption("--shortlist-rank", "N", "dimensions of the first network's layer that picks them (default 64)",
                  &shortlistRank, 1, 4096),
  };
  int exitCode = 0;
  if (!ReadCommandLine(kProgram, kSynopsis, table, argc, argv, &exitCode)) return exitCode;
  if (out.empty()) return RefuseCommandLine(kProgram, kSynopsis, table, "--out is required");
  if (data.empty())
    return RefuseCommandLine(kProgram, kSynopsis, table, "--data is required (the build did not set a default)");

  std::string error;
  if (!dataset::Gb2312Available(&error)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 1;
  }
  std::vector<char32_t> wanted;
  long long limit = 0;
  if (chars == "gb2312") {
    wanted = dataset::Gb2312Hanzi();
  } else if (chars == "level1") {
    wanted = dataset::Gb2312Level1();
  } else if (ReadWholeNumber(chars, 2, 6763, &limit)) {
    wanted.assign(dataset::Gb2312Hanzi().begin(), dataset::Gb2312Hanzi().begin() + static_cast<std::ptrdiff_t>(limit));
  } else {
    return RefuseCommandLine(kProgram, kSynopsis, table,
                             "--chars wants gb2312, level1 or a count from 2 to 6763; got \"" + chars + "\"");
  }

  options.common = dataset::Gb2312Level1();
  const auto start = std::chrono::steady_clock::now();
  std::vector<dataset::CharacterTemplate> templates;
  std::vector<char32_t> missing;
  if (!dataset::LoadCharacterTemplates(data, wanted, &templates, &missing, &error)) {
    std::fprintf(stderr, "lanjian-train-ours: %s\n", error.c_str());
    return 1;
  }
  if (!missing.empty()) {
    std::fprintf(stderr, "lanjian-train-ours: %zu characters have no template in %s\n", missing.size(), data.c_str());
    return 1;
  }
  if (!dataset::LoadTemplateLineFiles(fontFiles, &options.fonts, &error)) {
    std::fprintf(stderr, "lanjian-train-ours: %s\n", error.c_str());
    return 1;
  }
  std::vector<ours::Network> networks;
  if (!ours::LoadNetworkFiles(SplitList(networkFiles), &networks, &error)) {
    std::fprintf(stderr, "lanjian-train-ours: %s\n", error.c_str());
    return 1;
  }
  // The model's classes are the wanted characters in order: a network for
  // others is refused before minutes of training, not after.
  for (const ours::Network& network : networks) {
    if (network.characters != wanted) {
      std::fprintf(stderr,
                   "lanjian-train-ours: a network of --network %s was trained for other characters than "
                   "--chars %s gives\n",
                   networkFiles.c_str(), chars.c_str());
      return 1;
    }
  }
  std::printf("training on %zu characters, %d inks each (%zu font sources)\n", templates.size(),
              options.samplesPerClass, options.fonts.size());
  std::fflush(stdout);
  ours::Model model;
  const bool ok = train::TrainModel(
      templates, options,
      [](const std::string& line) {
        std::printf("  %s\n", line.c_str());
        std::fflush(stdout);
      },
      &model, &error);
  bool saved = ok;
  if (ok && !networks.empty()) {
    model.networks = std::move(networks);  // SaveModel checks again that the classes agree
    if (networkShortlist > 0) saved = train::FactorNetworkShortlist(shortlistRank, networkShortlist, &model, &error);
  }
  if (!saved || !ours::SaveModel(model, out, &error)) {
    std::fprintf(stderr, "lanjian-train-ours: %s\n", error.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("wrote %s in %.1f s\n", out.c_str(), seconds);
  return 0;
}

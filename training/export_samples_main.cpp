// lanjian-export-samples: writes the direction maps of training or held-out
// inks for the network's offline training (training/train_network.py).
//
//   lanjian-export-samples --out PREFIX --set train|<held-out set> [options]
//   (--help lists them)
//
// Writes PREFIX.u8 (one row of maps a sample, each value v stored as
// round(v * kScale) clamped to 255) and PREFIX.labels (int32 class index into
// GB2312's 6763 characters, listed one a line in PREFIX.chars). Training inks are made exactly as the model's
// training makes them; a held-out set takes every --stride-th level-1
// character, from the templates or, with --fonts, from the first font's shapes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include "training/dataset/gb2312.h"
#include "training/dataset/hanzi_data.h"
#include "training/dataset/held_out_inks.h"
#include "engine/ours/features.h"
#include "engine/ours/network.h"
#include "common/option_table.h"
#include "common/utf8.h"
#include "training/trainer.h"

namespace {

using namespace lanjian;

struct Job {
  std::size_t template_;                    // index into the loaded templates
  std::int32_t label;                       // class index into GB2312's characters
  std::int32_t index;                       // sample index
  const dataset::CharacterTemplate* shape;  // a held-out set's shape
};

}  // namespace

int main(int argc, char** argv) {
  const char kProgram[] = "lanjian-export-samples";
  const char kSynopsis[] = "--out PREFIX --set train|SET [options]";
  std::string out, set, fontList;
  int stride = 4, threads = 2;
  // Training inks as the model's training makes them, 100 a class by default.
  train::TrainOptions options;
  options.samplesPerClass = 100;
  const OptionTable table = {
      TextOption("--out", "PREFIX", "writes PREFIX.u8, PREFIX.labels and PREFIX.chars (required)", &out),
      TextOption("--set", "NAME", "train, or a held-out set of ours_benchmark (required)", &set),
      TextOption("--fonts", "FILE,FILE", "glyph skeletons: the training's fonts, or the held-out set's font",
                 &fontList),
      WholeOption("--samples", "N", "training inks per character (default 100)", &options.samplesPerClass, 2, 100000),
      WholeOption("--stride", "N", "held-out sets take every N-th level-1 character (default 4)", &stride, 1, 100000),
      WholeOption("--seed", "N", "seed of the inks", &options.seed, 0, 1LL << 62),
      RealOption("--augment", "X", "how strongly the training inks are distorted (default 1.5)", &options.augment, 0,
                 5),
      WholeOption("--threads", "N", "worker threads (the files are the same whatever the count)", &threads, 1, 256),
  };
  int exitCode = 0;
  if (!ReadCommandLine(kProgram, kSynopsis, table, argc, argv, &exitCode)) return exitCode;
  if (out.empty() || set.empty()) return RefuseCommandLine(kProgram, kSynopsis, table, "--out and --set are required");
  std::string error;
  if (!dataset::Gb2312Available(&error)) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    return 1;
  }
  const std::vector<char32_t>& all = dataset::Gb2312Hanzi();
  std::map<char32_t, std::int32_t> classOf;
  for (std::size_t c = 0; c < all.size(); ++c) classOf[all[c]] = static_cast<std::int32_t>(c);

  if (!dataset::LoadTemplateLineFiles(fontList, &options.fonts, &error)) {
    std::fprintf(stderr, "lanjian-export-samples: %s\n", error.c_str());
    return 1;
  }
  const bool training = set == "train";
  const auto& heldOut = bench::HeldOutSetNames();
  if (!training && std::find(heldOut.begin(), heldOut.end(), set) == heldOut.end()) {
    return RefuseCommandLine(kProgram, kSynopsis, table, "--set wants train or a held-out set; got \"" + set + "\"");
  }
  std::vector<char32_t> wanted;
  if (training) {
    wanted = all;
  } else {
    const auto& level1 = dataset::Gb2312Level1();
    for (std::size_t i = 0; i < level1.size(); i += static_cast<std::size_t>(stride)) wanted.push_back(level1[i]);
  }
  std::vector<dataset::CharacterTemplate> templates;
  if (!dataset::LoadCharacterTemplates(dataset::DefaultHanziDataDir(), wanted, &templates, nullptr, &error)) {
    std::fprintf(stderr, "lanjian-export-samples: %s\n", error.c_str());
    return 1;
  }
  std::vector<Job> jobs;
  const train::FontShapes shapes = train::IndexFonts(templates, options);
  if (training) {
    for (std::size_t c = 0; c < templates.size(); ++c) {
      for (std::int32_t s = 0; s < options.samplesPerClass; ++s) {
        jobs.push_back({c, classOf.at(templates[c].character), s, nullptr});
      }
    }
  } else if (options.fonts.empty()) {
    for (std::size_t c = 0; c < templates.size(); ++c)
      jobs.push_back({c, classOf.at(templates[c].character), 0, &templates[c]});
  } else {
    // The benchmark's characters that the font has.
    for (std::size_t c = 0; c < templates.size(); ++c) {
      for (const auto& shape : options.fonts[0]) {
        if (shape.character == templates[c].character) jobs.push_back({c, classOf.at(shape.character), 0, &shape});
      }
    }
  }

  const ours::FeatureParams params = ours::NetworkInputParams();
  const std::size_t D = static_cast<std::size_t>(params.Dimension());
  std::vector<std::uint8_t> rows(jobs.size() * D);
  std::vector<std::int32_t> labels(jobs.size());
  train::ParallelFor(jobs.size(), threads, [&](std::size_t i) {
    Ink ink;
    if (training) {
      ink = train::ClassTrainingInk(templates, shapes, jobs[i].template_, static_cast<std::size_t>(jobs[i].index),
                                    options);
    } else {
      bench::HeldOutInk(set, *jobs[i].shape, options.seed, jobs[i].index, &ink);  // the set name was checked
    }
    std::vector<float> features;
    ours::ExtractFeatures(ink, params, &features);
    for (std::size_t j = 0; j < D; ++j) {
      rows[i * D + j] = static_cast<std::uint8_t>(std::min(255.0f, std::round(features[j] * ours::kNetworkInputScale)));
    }
    labels[i] = jobs[i].label;
  });
  // The class order of the labels, one UTF-8 character a line.
  std::string classes;
  for (char32_t c : all) classes += EncodeUtf8(c) + "\n";
  const struct {
    std::string path;
    const char* bytes;
    std::size_t size;
  } files[] = {
      {out + ".u8", reinterpret_cast<const char*>(rows.data()), rows.size()},
      {out + ".labels", reinterpret_cast<const char*>(labels.data()), labels.size() * sizeof labels[0]},
      {out + ".chars", classes.data(), classes.size()},
  };
  for (const auto& [path, bytes, size] : files) {
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file.write(bytes, static_cast<std::streamsize>(size)) || !file.flush()) {
      std::fprintf(stderr, "%s: cannot write %s\n", kProgram, path.c_str());
      return 1;
    }
  }
  std::printf("%zu samples of %zu values\n", jobs.size(), D);
  return 0;
}

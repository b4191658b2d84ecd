#include "training/trainer.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <cmath>
#include <thread>

#include <Eigen/Dense>

#include "engine/ours/features.h"
#include "training/training_inks.h"

namespace lanjian::train {
namespace {

using RowMatrixF = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Classes handled together: one block of feature rows per batch.
constexpr std::size_t kBatchClasses = 32;

// Feature rows of every augmented ink of classes [first, last), class by class.
RowMatrixF BatchFeatures(const std::vector<dataset::CharacterTemplate>& templates, const FontShapes& fonts,
                         std::size_t first, std::size_t last, const TrainOptions& options) {
  const std::size_t S = static_cast<std::size_t>(options.samplesPerClass);
  const std::int32_t D = options.features.Dimension();
  RowMatrixF rows(static_cast<Eigen::Index>((last - first) * S), D);
  ParallelFor((last - first) * S, options.threads, [&](std::size_t i) {
    const std::size_t c = first + i / S, s = i % S;
    const Ink ink = ClassTrainingInk(templates, fonts, c, s, options);
    std::vector<float> features;
    ours::ExtractFeatures(ink, options.features, &features);
    rows.row(static_cast<Eigen::Index>(i)) = Eigen::Map<const Eigen::RowVectorXf>(features.data(), D);
  });
  return rows;
}

std::string Seconds(std::chrono::steady_clock::time_point since) {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

// A fixed sign for an eigenvector (its largest component positive), so that
// the model does not depend on the solver's choice.
Eigen::VectorXd WithFixedSign(Eigen::VectorXd v) {
  Eigen::Index at;
  v.cwiseAbs().maxCoeff(&at);
  if (v[at] < 0) v = -v;
  return v;
}

bool CheckOptions(std::size_t classes, const TrainOptions& options, std::string* error) {
  const std::size_t S = static_cast<std::size_t>(options.samplesPerClass);
  const std::int32_t D = options.features.Dimension();
  const std::int32_t d = options.reducedDim;
  const std::int32_t k = options.axisCount;
  if (!options.features.Valid() || classes < 2 || S < 2 || d < 1 || d > D || k < 0 || k >= d || options.shortlist < 1) {
    *error = "training options out of range";
    return false;
  }
  if (static_cast<std::size_t>(d) > classes - 1) {
    *error = "LDA keeps at most one dimension fewer than the classes";
    return false;
  }
  return true;
}

// Pass 1: class means (one column per class) and the within-class scatter of
// the raw features, averaged over every ink.
struct RawStatistics {
  Eigen::MatrixXd classMeans;
  Eigen::MatrixXd within;
};

RawStatistics MeasureRawFeatures(const std::vector<dataset::CharacterTemplate>& templates, const FontShapes& fonts,
                                 const TrainOptions& options, const Progress& progress,
                                 std::chrono::steady_clock::time_point start) {
  const std::size_t C = templates.size();
  const std::size_t S = static_cast<std::size_t>(options.samplesPerClass);
  const std::int32_t D = options.features.Dimension();
  RawStatistics raw;
  raw.classMeans.resize(D, static_cast<Eigen::Index>(C));
  raw.within = Eigen::MatrixXd::Zero(D, D);
  for (std::size_t first = 0; first < C; first += kBatchClasses) {
    const std::size_t last = std::min(C, first + kBatchClasses);
    RowMatrixF rows = BatchFeatures(templates, fonts, first, last, options);
    for (std::size_t c = first; c < last; ++c) {
      auto block = rows.middleRows(static_cast<Eigen::Index>((c - first) * S), static_cast<Eigen::Index>(S));
      const Eigen::RowVectorXd mean = block.cast<double>().colwise().mean();
      raw.classMeans.col(static_cast<Eigen::Index>(c)) = mean.transpose();
      block.rowwise() -= mean.cast<float>();
    }
    raw.within.noalias() += (rows.transpose() * rows).cast<double>();
    if (progress && (first / kBatchClasses) % 40 == 0) {
      progress("features: " + std::to_string(last) + "/" + std::to_string(C) + " classes, " + Seconds(start));
    }
  }
  const double N = static_cast<double>(C * S);
  raw.within /= N;
  return raw;
}

// The LDA projection (d rows) that best separates the class means relative to
// the within-class scatter; *globalMean is the mean of every class mean.
bool FindProjection(RawStatistics raw, std::int32_t d, Eigen::MatrixXd* projection, Eigen::VectorXd* globalMean,
                    std::string* error) {
  const Eigen::Index C = raw.classMeans.cols();
  const Eigen::Index D = raw.classMeans.rows();
  *globalMean = raw.classMeans.rowwise().mean();
  const Eigen::MatrixXd centredMeans = raw.classMeans.colwise() - *globalMean;
  const Eigen::MatrixXd between = centredMeans * centredMeans.transpose() / static_cast<double>(C);
  // A little ridge keeps features that never vary (far corners) from blowing up.
  raw.within.diagonal().array() += 1e-3 * raw.within.trace() / D;

  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> lda(between, raw.within);
  if (lda.info() != Eigen::Success) {
    *error = "LDA eigen decomposition failed";
    return false;
  }
  // Largest d eigenvalues last; each vector has unit within-class variance.
  projection->resize(d, D);
  for (std::int32_t i = 0; i < d; ++i)
    projection->row(i) = WithFixedSign(lda.eigenvectors().col(D - 1 - i)).transpose();
  return true;
}

// One class's reduced inks (S rows of d): its mean and its k principal axes
// into the model; returns the average variance off those axes.
double FitClass(const Eigen::MatrixXd& y, std::size_t c, const TrainOptions& options, ours::Model* m) {
  const std::int32_t d = options.reducedDim;
  const std::int32_t k = options.axisCount;
  const Eigen::RowVectorXd mean = y.colwise().mean();
  const Eigen::MatrixXd centred = y.rowwise() - mean;
  Eigen::MatrixXd cov = centred.transpose() * centred / static_cast<double>(y.rows());
  // The pooled within-class covariance is the identity after LDA.
  cov = (1 - options.shrink) * cov + options.shrink * Eigen::MatrixXd::Identity(d, d);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eig(cov);
  const auto& values = eig.eigenvalues();  // ascending
  m->means.row(static_cast<Eigen::Index>(c)) = mean.cast<float>();
  double kept = 0;
  for (std::int32_t j = 0; j < k; ++j) {
    const Eigen::VectorXd v = WithFixedSign(eig.eigenvectors().col(d - 1 - j));
    m->eigenvalues(static_cast<Eigen::Index>(c), j) = static_cast<float>(std::max(values[d - 1 - j], 1e-6));
    m->eigenvectors.row(static_cast<Eigen::Index>(c) * k + j) = v.transpose().cast<float>();
    kept += values[d - 1 - j];
  }
  return std::max((values.sum() - kept) / (d - k), 1e-6);
}

// Pass 2: the same inks again, reduced; each class's mean and principal axes.
// Returns each class's variance off its axes.
std::vector<double> FitClasses(const std::vector<dataset::CharacterTemplate>& templates, const FontShapes& fonts,
                               const TrainOptions& options, const Progress& progress,
                               std::chrono::steady_clock::time_point start, ours::Model* m) {
  const std::size_t C = templates.size();
  const std::size_t S = static_cast<std::size_t>(options.samplesPerClass);
  std::vector<double> rest(C, 0.0);
  for (std::size_t first = 0; first < C; first += kBatchClasses) {
    const std::size_t last = std::min(C, first + kBatchClasses);
    const RowMatrixF rows = BatchFeatures(templates, fonts, first, last, options);
    const RowMatrixF reduced = (rows.rowwise() - m->inputMean.transpose()) * m->projection.transpose();
    ParallelFor(last - first, options.threads, [&](std::size_t i) {
      const Eigen::MatrixXd y =
          reduced.middleRows(static_cast<Eigen::Index>(i * S), static_cast<Eigen::Index>(S)).cast<double>();
      rest[first + i] = FitClass(y, first + i, options, m);
    });
    if (progress && (first / kBatchClasses) % 40 == 0) {
      progress("classes: " + std::to_string(last) + "/" + std::to_string(C) + ", " + Seconds(start));
    }
  }
  return rest;
}

// One residual variance for every class (the classes' average, scaled), and
// the penalty of the characters outside the common set.
void SetResidualAndPenalties(const std::vector<dataset::CharacterTemplate>& templates, const TrainOptions& options,
                             const std::vector<double>& rest, ours::Model* m) {
  const std::size_t C = templates.size();
  double average = 0;
  for (double r : rest) average += r;
  average /= static_cast<double>(C);
  m->residual =
      Eigen::VectorXf::Constant(static_cast<Eigen::Index>(C), static_cast<float>(average * options.residualScale));
  // Axes whose variance falls below the residual would be counted as tighter than the rest.
  m->eigenvalues = m->eigenvalues.cwiseMax(m->residual[0]);
  m->penalty.resize(static_cast<Eigen::Index>(C));
  for (std::size_t c = 0; c < C; ++c) {
    const bool common =
        std::find(options.common.begin(), options.common.end(), templates[c].character) != options.common.end();
    m->penalty[static_cast<Eigen::Index>(c)] = common ? 0.0f : static_cast<float>(options.rarePenalty);
  }
}

}  // namespace

// Runs body(i) for i in [0, count) on `threads` threads; results go to
// slots indexed by i, so the schedule never shows in them.
void ParallelFor(std::size_t count, std::int32_t threads, const std::function<void(std::size_t)>& body) {
  const std::size_t workers = std::max<std::size_t>(1, static_cast<std::size_t>(threads));
  if (workers == 1 || count < 2) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (std::size_t i = w; i < count; i += workers) body(i);
    });
  }
  for (std::thread& t : pool) t.join();
}

FontShapes IndexFonts(const std::vector<dataset::CharacterTemplate>& templates, const TrainOptions& options) {
  std::map<char32_t, std::size_t> classOf;
  for (std::size_t c = 0; c < templates.size(); ++c) classOf[templates[c].character] = c;
  FontShapes shapes(templates.size());
  for (const auto& source : options.fonts) {
    for (const auto& t : source) {
      const auto it = classOf.find(t.character);
      if (it != classOf.end()) shapes[it->second].push_back(&t);
    }
  }
  return shapes;
}

Ink ClassTrainingInk(const std::vector<dataset::CharacterTemplate>& templates, const FontShapes& fonts, std::size_t c,
                     std::size_t s, const TrainOptions& options) {
  const std::size_t S = static_cast<std::size_t>(options.samplesPerClass);
  const dataset::CharacterTemplate* character = &templates[c];
  // Sample 0 stays the clean template; a fixed share of the others comes
  // from the fonts, in turn.
  const std::size_t fontSamples = static_cast<std::size_t>(options.fontShare * static_cast<double>(S - 1) + 0.5);
  if (!fonts[c].empty() && s > 0 && s <= fontSamples) character = fonts[c][(s - 1) % fonts[c].size()];
  return TrainingInk(*character, options.seed, static_cast<std::int32_t>(s), options.augment, options.natural);
}

bool TrainModel(const std::vector<dataset::CharacterTemplate>& templates, const TrainOptions& options,
                const Progress& progress, ours::Model* model, std::string* error) {
  const auto start = std::chrono::steady_clock::now();
  if (!CheckOptions(templates.size(), options, error)) return false;
  const std::size_t C = templates.size();
  const std::int32_t D = options.features.Dimension();
  const std::int32_t d = options.reducedDim;
  const std::int32_t k = options.axisCount;
  const FontShapes fonts = IndexFonts(templates, options);

  Eigen::MatrixXd projection;
  Eigen::VectorXd globalMean;
  if (!FindProjection(MeasureRawFeatures(templates, fonts, options, progress, start), d, &projection, &globalMean,
                      error)) {
    return false;
  }
  if (progress) progress("LDA: " + std::to_string(D) + " -> " + std::to_string(d) + ", " + Seconds(start));

  ours::Model m;
  m.features = options.features;
  m.shortlist = options.shortlist;
  m.coarseDim = std::min(options.coarseDim, d);
  for (const auto& t : templates) m.characters.push_back(t.character);
  m.inputMean = globalMean.cast<float>();
  m.projection = projection.cast<float>();
  m.means.resize(static_cast<Eigen::Index>(C), d);
  m.eigenvalues.resize(static_cast<Eigen::Index>(C), k);
  m.eigenvectors.resize(static_cast<Eigen::Index>(C) * k, d);
  const std::vector<double> rest = FitClasses(templates, fonts, options, progress, start, &m);
  SetResidualAndPenalties(templates, options, rest, &m);
  if (progress) progress("done, " + Seconds(start));
  *model = std::move(m);
  return true;
}

}  // namespace lanjian::train

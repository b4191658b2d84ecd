#include "service/engine_loading.h"

#include <filesystem>
#include <system_error>

#include "service/service_platform.h"
#include "common/utf8.h"
#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
#include "engine/zinnia/zinnia_engine.h"
#endif
#ifdef LANJIAN_HAVE_OURS_ENGINE
#include "engine/ours/ours_engine.h"
#endif

namespace lanjian {
namespace {

// A folder or a device opens without complaint on some systems and then
// reads as nothing or as endless bytes: refuse anything but a regular file
// before a loader sees it.
[[maybe_unused]] bool IsModelFileCandidate(const std::string& utf8Path, std::string* problem) {
  const std::filesystem::path path = PathFromUtf8(utf8Path);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    *problem = "no such file";
    return false;
  }
  if (ec) {
    *problem = ec.message();
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    *problem = "it is a folder, not a model file";
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    *problem = "not a regular file";
    return false;
  }
  return true;
}

}  // namespace

std::string DefaultOursModelPath() { return ProgramDirectory() + "/lanjian-ours.model"; }

std::string ConfiguredModelPath(const ServiceOptions& options) {
  if (options.engine == "zinnia") return options.model;
  return options.oursModel.empty() ? DefaultOursModelPath() : options.oursModel;
}

std::unique_ptr<Engine> LoadConfiguredEngine(const ServiceOptions& options, std::string* error) {
#ifdef LANJIAN_HAVE_OURS_ENGINE
  if (options.engine == "ours") {
    const std::string path = ConfiguredModelPath(options);
    std::string problem;
    if (!IsModelFileCandidate(path, &problem)) {
      if (error) *error = "cannot load our engine's model " + path + ": " + problem;
      return nullptr;
    }
    std::string message;
    std::unique_ptr<Engine> engine = LoadOursEngine(path, &message);
    if (!engine && error) {
      *error = "cannot load our engine's model: " +
               (message.find(path) == std::string::npos ? path + ": " + message : message);
    }
    return engine;
  }
#endif
#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
  if (options.engine == "zinnia") return LoadZinniaEngine(options.model, error);
#endif
  if (error) *error = "this build has no engine \"" + options.engine + "\"";
  return nullptr;
}

}  // namespace lanjian

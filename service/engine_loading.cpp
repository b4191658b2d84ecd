#include "service/engine_loading.h"

#include "service/service_platform.h"
#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
#include "service/zinnia_engine.h"
#endif
#ifdef LANJIAN_HAVE_OURS_ENGINE
#include "service/ours/ours_engine.h"
#endif

namespace lanjian {

std::string DefaultOursModelPath() { return ProgramDirectory() + "/lanjian-ours.model"; }

std::unique_ptr<Engine> LoadConfiguredEngine(const ServiceOptions& options, std::string* error) {
#ifdef LANJIAN_HAVE_OURS_ENGINE
  if (options.engine == "ours") {
    const std::string path = options.oursModel.empty() ? DefaultOursModelPath() : options.oursModel;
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

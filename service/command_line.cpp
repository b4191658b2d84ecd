#include "service/command_line.h"

#include <boost/asio/ip/address.hpp>

#include <thread>

#include "common/option_table.h"

#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
#include "engine/zinnia/zinnia_engine.h"
#endif

namespace lanjian {
namespace {

// "127.0.0.1:8461", "[::1]:8461", "localhost:8461".
bool ParseListen(const std::string& text, ServerOptions* server) {
  std::string host;
  std::string port;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || text.find(':') != colon) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  long long number = 0;
  if (host.empty() || port[0] == '-' || !ReadWholeNumber(port, 0, 65535, &number)) return false;
  if (host == "localhost") host = "127.0.0.1";
  // Names are not looked up: a host that is no address is a bad command
  // line, told before the model loads.
  boost::system::error_code ec;
  const boost::asio::ip::address address = boost::asio::ip::make_address(host, ec);
  if (ec || address.is_v6() != (text[0] == '[')) return false;
  server->host = host;
  server->port = static_cast<std::uint16_t>(number);
  return true;
}

}  // namespace

bool OursEngineBuilt() {
#ifdef LANJIAN_HAVE_OURS_ENGINE
  return true;
#else
  return false;
#endif
}

bool ZinniaEngineBuilt() {
#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
  return true;
#else
  return false;
#endif
}

namespace {

const char* DefaultZinniaModel() {
#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
  return kDefaultZinniaModel;
#else
  return "";
#endif
}

std::string DefaultEngine() { return OursEngineBuilt() ? "ours" : "zinnia"; }

std::string EngineList() {
  std::string list;
  if (OursEngineBuilt()) list = "ours";
  if (ZinniaEngineBuilt()) list += list.empty() ? "zinnia" : " or zinnia";
  return list;
}

// The program's options, reading into *options.
OptionTable ServiceOptionTable(ServiceOptions* options) {
  OptionTable table = {
      {"--listen", "HOST:PORT", "address to listen on (default 127.0.0.1:8461; port 0 picks one)",
       [options](const std::string& value, std::string* why) {
         if (ParseListen(value, &options->server)) return true;
         *why =
             "wants a numeric IPv4 address, [IPv6] or localhost, a colon and a port, for example "
             "127.0.0.1:8461";
         return false;
       }},
      WholeOption("--threads", "N", "worker threads (default: one per processor)", &options->server.threads, 1, 256),
      {"--engine", "NAME", "recogniser: " + EngineList() + " (default " + DefaultEngine() + ")",
       [options](const std::string& value, std::string* why) {
         if ((value == "zinnia" && ZinniaEngineBuilt()) || (value == "ours" && OursEngineBuilt())) {
           options->engine = value;
           return true;
         }
         *why = value == "ours" || value == "zinnia"
                    ? "names an engine this build does not have (it has " + EngineList() + ")"
                    : "wants " + EngineList();
         return false;
       }},
  };
  if (OursEngineBuilt()) {
    table.push_back(TextOption("--ours-model", "PATH",
                               "our engine's model (default lanjian-ours.model beside the program)",
                               &options->oursModel));
  }
  if (ZinniaEngineBuilt()) {
    table.push_back(TextOption("--model", "PATH", "zinnia model (default " + std::string(DefaultZinniaModel()) + ")",
                               &options->model));
  } else {
    table.push_back(
        {"--model", "PATH", "zinnia's model (this build has no zinnia)", [](const std::string&, std::string* why) {
           *why = "is zinnia's model, and this build has no zinnia";
           return false;
         }});
  }
  table.push_back(TextOption("--log-file", "PATH",
                             "write the log to PATH instead of stderr; at 1 MiB it moves to\n"
                             "PATH.1 and a new file starts",
                             &options->logFile));
  return table;
}

}  // namespace

std::string UsageText() {
  ServiceOptions unused;
  return "Usage: lanjian-recognizer [options]\n"
         "Handwriting recognition service for the Lanjian pad (POST / with type=1&wd=<ink>).\n"
         "\n" +
         OptionUsage(ServiceOptionTable(&unused)) +
         "\n"
#ifdef _WIN32
         "Logs one line per request. Stops on Ctrl+C, when its console closes, or when the\n"
         "event Local\\lanjian-recognizer-stop-<its process id> is set.\n";
#else
         "Logs one line per request. Stops on SIGTERM or SIGINT.\n";
#endif
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  ServiceOptions& options = result.options;
  // Ours reads order-free, cursive and key-point writing far better than
  // zinnia on the benchmark, so it is the default wherever it is built.
  options.engine = DefaultEngine();
  options.model = DefaultZinniaModel();
  const unsigned cores = std::thread::hardware_concurrency();
  options.server.threads = cores == 0 ? 2 : cores;
  result.ok = ParseOptions(ServiceOptionTable(&options), args, &options.help, &result.error);
  return result;
}

}  // namespace lanjian

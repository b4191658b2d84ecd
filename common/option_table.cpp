#include "common/option_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace lanjian {
namespace {

const Option* Find(const OptionTable& table, const std::string& name) {
  for (const Option& option : table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string Limit(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

Option Real(std::string name, std::string valueName, std::string help, double lo, double hi,
            std::function<void(double)> store) {
  return {std::move(name), std::move(valueName), std::move(help),
          [lo, hi, store = std::move(store)](const std::string& value, std::string* why) {
            double number = 0;
            if (!ReadRealNumber(value, lo, hi, &number)) {
              *why = "wants a number from " + Limit(lo) + " to " + Limit(hi);
              return false;
            }
            store(number);
            return true;
          }};
}

}  // namespace

bool ReadWholeNumber(const std::string& text, long long lo, long long hi, long long* value) {
  if (text.empty()) return false;
  const std::size_t at = text[0] == '-' ? 1 : 0;
  if (text.size() == at || text.size() - at > 19) return false;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  errno = 0;
  const long long number = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || number < lo || number > hi) return false;
  *value = number;
  return true;
}

bool ReadRealNumber(const std::string& text, double lo, double hi, double* value) {
  // strtod would skip leading white space and read "nan", "inf" and hex: none
  // is a number a user means here. Only digits, a sign, a point and an
  // exponent pass; strtod then checks their order.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !(number >= lo && number <= hi)) return false;
  *value = number;
  return true;
}

bool ParseOptions(const OptionTable& table, const std::vector<std::string>& args, bool* help, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    const std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      inlineValue = true;
    }
    if (name == "--help" || name == "-h") {
      if (inlineValue) {
        *error = name + " takes no value";
        return false;
      }
      *help = true;
      continue;
    }
    const Option* option = Find(table, name);
    if (option == nullptr) {
      *error = "unknown option: " + args[i];
      return false;
    }
    if (option->valueName.empty()) {
      if (inlineValue) {
        *error = name + " takes no value";
        return false;
      }
    } else if (!inlineValue) {
      if (i + 1 == args.size()) {
        *error = name + " needs a value (" + option->valueName + ")";
        return false;
      }
      value = args[++i];
    }
    std::string why;
    if (!option->read(value, &why)) {
      *error = name + " " + why + "; got \"" + value + "\"";
      return false;
    }
  }
  return true;
}

std::string OptionUsage(const OptionTable& table) {
  std::vector<std::string> heads;
  std::size_t width = 6;  // "--help"
  for (const Option& option : table) {
    heads.push_back(option.valueName.empty() ? option.name : option.name + " " + option.valueName);
    if (heads.back().size() > width) width = heads.back().size();
  }
  const auto line = [width](const std::string& head, const std::string& help) {
    const std::string indent(2 + width + 3, ' ');
    std::string text = "  " + head + std::string(width - head.size() + 3, ' ');
    for (char c : help) {
      text += c;
      if (c == '\n') text += indent;
    }
    return text + "\n";
  };
  std::string usage;
  for (std::size_t i = 0; i < table.size(); ++i) usage += line(heads[i], table[i].help);
  return usage + line("--help", "show this help and exit");
}

std::string ProgramUsage(const std::string& program, const std::string& synopsis, const OptionTable& table) {
  return "Usage: " + program + " " + synopsis + "\n" + OptionUsage(table);
}

int RefuseCommandLine(const std::string& program, const std::string& synopsis, const OptionTable& table,
                      const std::string& problem) {
  std::fprintf(stderr, "%s: %s\n%s", program.c_str(), problem.c_str(), ProgramUsage(program, synopsis, table).c_str());
  return 2;
}

bool ReadCommandLine(const std::string& program, const std::string& synopsis, const OptionTable& table, int argc,
                     char** argv, int* exitCode) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  bool help = false;
  std::string problem;
  if (!ParseOptions(table, args, &help, &problem)) {
    *exitCode = RefuseCommandLine(program, synopsis, table, problem);
    return false;
  }
  if (help) {
    std::fputs(ProgramUsage(program, synopsis, table).c_str(), stdout);
    *exitCode = 0;
    return false;
  }
  return true;
}

Option Switch(std::string name, std::string help, bool* target) {
  return {std::move(name), "", std::move(help), [target](const std::string&, std::string*) {
            *target = true;
            return true;
          }};
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    if (comma > at) parts.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return parts;
}

Option TextOption(std::string name, std::string valueName, std::string help, std::string* target) {
  return {std::move(name), std::move(valueName), std::move(help), [target](const std::string& value, std::string* why) {
            if (value.empty()) {
              *why = "needs a value that is not empty";
              return false;
            }
            *target = value;
            return true;
          }};
}

Option RealOption(std::string name, std::string valueName, std::string help, double* target, double lo, double hi) {
  return Real(std::move(name), std::move(valueName), std::move(help), lo, hi,
              [target](double value) { *target = value; });
}

Option RealOption(std::string name, std::string valueName, std::string help, float* target, double lo, double hi) {
  return Real(std::move(name), std::move(valueName), std::move(help), lo, hi,
              [target](double value) { *target = static_cast<float>(value); });
}

}  // namespace lanjian

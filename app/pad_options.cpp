#include "app/pad_options.h"

PadOptions ReadPadOptions(const std::vector<std::string>& arguments) {
  PadOptions options;
  for (const std::string& argument : arguments) {
    if (argument == "--no-suggestions") {
      options.suggestions = false;
    } else if (options.unknown.empty()) {
      // Even an empty one: a typing slip should not quietly change nothing.
      options.unknown = argument.empty() ? "\"\"" : argument;
    }
  }
  return options;
}

std::string UnknownArgumentMessage(const std::string& argument) {
  return "未知的命令行参数：" + argument + "\n" + "Unknown command-line argument: " + argument + "\n\n" +
         "用法 / Usage: lanjian-pad.exe [--no-suggestions]";
}

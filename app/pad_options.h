// The pad's command line: lanjian-pad.exe [--no-suggestions]. The launcher
// hands its own arguments on unchanged.
#pragma once
#include <string>
#include <vector>

struct PadOptions {
  bool suggestions = true;  // --no-suggestions: the last candidates stay after a commit
  std::string unknown;      // the first argument that is not an option of the pad, if any
};

// `arguments` without the program's name, UTF-8.
PadOptions ReadPadOptions(const std::vector<std::string>& arguments);

// What the pad says (UTF-8, Chinese and English) before it ends when its
// command line holds an argument it does not know.
std::string UnknownArgumentMessage(const std::string& argument);

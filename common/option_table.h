// Command lines read from one table per program: each option's name, the name
// of its value, its help text and how its value is read. One parser reads the
// arguments against the table and the same table prints the usage, so that the
// two cannot drift apart.
//
// Options take "--name value" or "--name=value"; "--help" and "-h" ask for the
// usage. A bad value, an option the table does not have, a missing value or a
// value given to a switch makes the parser return false with one line naming
// the option; the programs print it with their usage and exit with code 2.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace lanjian {

struct Option {
  std::string name;       // "--threads"
  std::string valueName;  // "N" in the usage; empty for a switch, which takes no value
  std::string help;       // the usage text; "\n" goes on under the same column
  // Reads the value (empty for a switch). False with the reason in *why, said
  // of the option: "wants a whole number from 1 to 256" (the parser adds the
  // name in front and the value given after it).
  std::function<bool(const std::string& value, std::string* why)> read;
};
using OptionTable = std::vector<Option>;

// Reads args (without the program name) against the table, in order. *help
// is set when --help or -h is given. False with one line in *error.
bool ParseOptions(const OptionTable& table, const std::vector<std::string>& args, bool* help, std::string* error);

// The table as usage lines ("  --threads N   worker threads ..."), help last.
std::string OptionUsage(const OptionTable& table);

// "Usage: <program> <synopsis>" and the table's lines.
std::string ProgramUsage(const std::string& program, const std::string& synopsis, const OptionTable& table);

// Prints "<program>: <problem>" and the usage to stderr; returns 2, the exit
// code of a bad command line.
int RefuseCommandLine(const std::string& program, const std::string& synopsis, const OptionTable& table,
                      const std::string& problem);

// For main(): reads argv against the table. False when the program is to
// return *exitCode at once: 0 after printing the usage for --help, 2 after
// RefuseCommandLine. True to go on.
bool ReadCommandLine(const std::string& program, const std::string& synopsis, const OptionTable& table, int argc,
                     char** argv, int* exitCode);

// Whole numbers: digits with an optional leading '-', nothing else.
bool ReadWholeNumber(const std::string& text, long long lo, long long hi, long long* value);
// Decimal numbers as strtod reads them ("0.5", "-2", "1e-3"), the whole text,
// within [lo, hi]; no leading space, hex, "inf" or "nan".
bool ReadRealNumber(const std::string& text, double lo, double hi, double* value);

// The parts of a comma-separated value ("a.jsonl,b.jsonl"), empty ones left out.
std::vector<std::string> SplitList(const std::string& text);

// Table rows for the common kinds of value.
Option Switch(std::string name, std::string help, bool* target);
Option TextOption(std::string name, std::string valueName, std::string help, std::string* target);

template <typename T>
Option WholeOption(std::string name, std::string valueName, std::string help, T* target, long long lo, long long hi) {
  static_assert(std::is_integral_v<T>, "a whole number option needs an integer target");
  return {std::move(name), std::move(valueName), std::move(help),
          [target, lo, hi](const std::string& value, std::string* why) {
            long long number = 0;
            if (!ReadWholeNumber(value, lo, hi, &number)) {
              *why = "wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
              return false;
            }
            *target = static_cast<T>(number);
            return true;
          }};
}

Option RealOption(std::string name, std::string valueName, std::string help, double* target, double lo, double hi);
Option RealOption(std::string name, std::string valueName, std::string help, float* target, double lo, double hi);

}  // namespace lanjian

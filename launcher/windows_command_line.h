// A Windows command line from separate arguments, quoted so that the C
// runtime's (and CommandLineToArgvW's) split gives back the same arguments.
#pragma once
#include <string>
#include <vector>

std::string QuoteWindowsArgument(const std::string& argument);
std::string WindowsCommandLine(const std::vector<std::string>& arguments);

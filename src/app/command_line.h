// The command line: the whole text names the configuration file.
#pragma once

#include <string>

inline constexpr const char* kDefaultConfigFile = "bv_config.xml";

// argv[1 ...] joined with single spaces (argv[0], the program, is left out).
std::string joinArguments(int argc, const char* const* argv);
// The text as given; "bv_config.xml" when it is empty.
std::string configFileName(const char* commandLine);

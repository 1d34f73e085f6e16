/*
 * Joins the program's arguments into one command-line text and picks the configuration file name
 * from it.
 */
#include "app/command_line.h"

std::string joinArguments(int argc, const char* const* argv)
{
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        // A null argument adds nothing, but its separating space stays.
        joined += argv[i] ? argv[i] : "";
    }
    return joined;
}

std::string configFileName(const char* commandLine)
{
    if (commandLine == nullptr || commandLine[0] == '\0')
        return kDefaultConfigFile;
    return commandLine;
}

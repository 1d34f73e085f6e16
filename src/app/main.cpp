// Process entry: the arguments, joined with single spaces, are the command
// line of the program (the configuration file's name).
#include "app/command_line.h"
#include "app/unexpected_exception.h"
#include "app/win_main.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    try {
        std::string commandLine = joinArguments(argc, argv);
        return WinMain(nullptr, nullptr, commandLine.data(), 0);
    } catch (const std::exception& error) {
        return reportError(error);
    } catch (...) {
        std::fprintf(stderr, "Tavlin: unexpected failure: %s\n", describeCurrentException().c_str());
        return 1;
    }
}

// The last-resort report of an exception nothing else handled: its type and,
// where it carries one, its text, so that the user can say what happened.
#pragma once

#include <string>

// For the exception being handled (call inside a catch block): its type,
// then ": " and its text when it has one, e.g. "std::out_of_range: vector",
// "int", "const char*: broken". Empty outside a catch block.
std::string describeCurrentException();

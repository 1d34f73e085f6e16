/*
 * Keeps the settings as an ordered list of key/value texts filled by read; each getter scans the
 * list from the start, so with duplicate keys the first one wins.
 */
#include "app/config.h"

#include "app/debug_log.h"
#include "serializer/element_reader.h"
#include "serializer/exception.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

Config& Config::instance()
{
    static Config* const config = new Config;
    return *config;
}

void Config::write(Serializer::ElementWriter*) {}

void Config::read(Serializer::ElementReader* reader)
{
    // The list is cleared before the element check, so a failed read leaves no entries.
    entries_.clear();
    Serializer::ElementReader* config = reader ? reader->child("config") : nullptr;
    if (config == nullptr)
        throw Serializer::Exception("No \"config\" element.", reader ? reader->path() : std::string());
    while (Serializer::ElementReader* entry = config->nextChild()) {
        entries_.emplace_back(entry->name(), entry->text());
        debugLog("key:%s value:%s\n", entries_.back().first.c_str(), entries_.back().second.c_str());
    }
}

std::string Config::getString(const char* key) const
{
    for (const auto& [entryKey, value] : entries_) {
        if (entryKey == key)
            return value;
    }
    return "null";
}

int Config::getInt(const char* key) const
{
    // atoi's reading, without its undefined result beyond the int range.
    const std::string text = getString(key);
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // For example, "99999999999" reads as 99999999999 and clamps to 2147483647, and "-5x" gives
    // -5.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool Config::isTrue(const char* key) const
{
    return getString(key) == "true";
}

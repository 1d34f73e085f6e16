// The start-up settings: a flat list of key/value texts read once from the
// configuration file, a "config" element whose child elements are the
// entries (element name = key, text = value). Missing keys are not errors:
// they read as "null" (text) and 0 (integer).
#pragma once

#include "serializer/serializable.h"

#include <string>
#include <utility>
#include <vector>

class Config : public Serializer::Serializable {
public:
    // The process-wide settings, created on first use and never destroyed.
    static Config& instance();

    // The settings are never written.
    void write(Serializer::ElementWriter* writer) override;
    // Replaces the entries with those of the document's "config" element,
    // in file order, logging each. A document without one throws
    // Serializer::Exception naming the file.
    void read(Serializer::ElementReader* reader) override;

    // The value of the first entry with exactly this key, or "null".
    std::string getString(const char* key) const;
    // atoi of getString: "null" and other non-numbers give 0; a number
    // beyond the int range gives the nearest int.
    int getInt(const char* key) const;
    // Whether the value is exactly "true" (no other spelling counts).
    bool isTrue(const char* key) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

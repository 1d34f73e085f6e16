// The captions of the static screens, one per screen index, from a text
// data file ("screens.xml"):
//
//   <screens>
//       <screen></screen>                          index 0: nothing
//       <screen>THE MAP IS ONLY PAPER</screen>     index 1
//   </screens>
//
// An empty entry, and every index past the last entry, shows nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr const char* kScreenCaptionsFile = "screens.xml";

class ScreenCaptions {
public:
    // Longer captions do not fit across the screen.
    static constexpr std::size_t kLongestCaption = 40;

    // Replaces the captions with the file's. A file that is missing or
    // malformed leaves no captions at all, and the returned text names the
    // file and what is wrong; empty on success.
    std::string load(const char* fileName);

    // The caption of a screen index; empty for none.
    const std::string& at(int index) const;
    std::size_t size() const { return captions_.size(); }

private:
    std::vector<std::string> captions_;
};

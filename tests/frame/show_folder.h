// A scratch copy of the stage to run the show in: every staged entry is
// linked in except the music (the show runs silent, and quickly), "fx" is a
// folder of its own and "brenvolt.xml" a copy, so that a test may replace
// an effect or the cues. The working directory is the folder while the
// object lives.
#pragma once

#include "support/scratch_dir.h"

#include <filesystem>
#include <memory>
#include <string>

class ShowFolder {
public:
    ShowFolder()
    {
        namespace fs = std::filesystem;
        const fs::path stage = TAVLIN_STAGE_DIR;
        for (const auto& entry : fs::directory_iterator(stage)) {
            const std::string name = entry.path().filename().string();
            if (name == "sound" || name == "frames" || name == "frames2")
                continue;
            if (name == "fx") {
                fs::create_directories(scratch_.root() / "fx");
                for (const auto& effect : fs::directory_iterator(entry.path()))
                    fs::copy_file(effect.path(), scratch_.root() / "fx" / effect.path().filename());
            } else if (name == "brenvolt.xml") {
                fs::copy_file(entry.path(), scratch_.root() / name);
            } else {
                fs::create_symlink(entry.path(), scratch_.root() / name);
            }
        }
        directory_ = std::make_unique<WorkingDirectory>(scratch_.root());
    }

    // Replaces (or adds) a file of the folder.
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::remove(scratch_.root() / name);
        scratch_.write(name, bytes);
    }

    // A cue script of the given "s" elements.
    void writeCues(const std::string& cues) const
    {
        write("brenvolt.xml", "<?xml version=\"1.0\" ?>\n<syncs>" + cues + "</syncs>\n");
    }

    const ScratchDir& scratch() const { return scratch_; }

private:
    ScratchDir scratch_;
    std::unique_ptr<WorkingDirectory> directory_;
};

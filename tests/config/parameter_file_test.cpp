// The parameter file: loading, listeners, and dotted-path lookups.
#include "app/config_listener.h"
#include "app/parameter_file.h"
#include "corvel/directx/exception.h"
#include "serializer/element_reader.h"
#include "serializer/exception.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Serializer::ElementReader;

// Three sections: intro and bombs hold numbers, with bombs.cont nested one level deeper, and pics
// holds values with no usable float (empty, nan, beyond the float range, infinite) for the error
// tests.
const char* const kParts =
    "<?xml version=\"1.0\" ?>\n"
    "<parts>\n"
    "    <intro><g_blurFactor>0.1000</g_blurFactor><cont>1.5000</cont><bri>0.7500</bri></intro>\n"
    "    <bombs><g_blurFactor>0.2500</g_blurFactor><cont><deep>-2.0000</deep></cont></bombs>\n"
    "    <pics><empty/><nan>nan</nan><huge>1e39</huge><infinite>-inf</infinite></pics>\n"
    "</parts>\n";

// Records, into a shared journal, the root names it is told about.
class RecordingListener : public corvel::util::ConfigListener {
public:
    // The journal is held by reference, so it must outlive the listener; each call logs name:root,
    // or name:null for a null root, and then runs onChange if it is set.
    RecordingListener(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    void configChanged(ElementReader* root) override
    {
        journal_.push_back(name_ + ":" + (root ? root->name() : "null"));
        if (onChange)
            onChange();
    }
    std::function<void()> onChange;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

struct Fixture {
    Fixture() { dir.write("fx/parts.xml", kParts); }
    ScratchDir dir;
    // The file is written under a forward-slash path, but ParameterFile is given the backslash
    // form; dir is declared first, so it exists when this initializer runs.
    std::string fileName = dir.path("fx\\parts.xml");
    std::vector<std::string> journal;
};

TEST(ParameterFile, LoadTellsEveryListenerInRegistrationOrder)
{
    Fixture f;
    ParameterFile parameters(f.fileName);
    RecordingListener first("first", f.journal), second("second", f.journal);
    parameters.addListener(&first);
    parameters.addListener(&second);
    parameters.addListener(&first);  // already registered: not told twice
    // Before the first load there is no root.
    EXPECT_EQ(parameters.root(), nullptr);

    parameters.load();
    ASSERT_NE(parameters.root(), nullptr);
    EXPECT_EQ(parameters.root()->name(), "parts");
    parameters.load();
    // Each load tells every listener once, in the order added, and the second addition of first
    // adds nothing.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"first:parts", "second:parts", "first:parts", "second:parts"}));
}

TEST(ParameterFile, FindAndGetFloatFollowDottedPaths)
{
    Fixture f;
    ParameterFile parameters(f.fileName);
    parameters.load();
    ElementReader* root = parameters.root();

    // An empty path finds the root itself; otherwise each dot-separated part names a child.
    EXPECT_EQ(ParameterFile::find(root, ""), root);
    EXPECT_EQ(ParameterFile::find(root, "intro")->name(), "intro");
    EXPECT_EQ(ParameterFile::find(root, "bombs.cont.deep")->name(), "deep");

    struct Case {
        const char* path;
        float value;
    };
    const Case cases[] = {
        {"intro.g_blurFactor", 0.1f}, {"intro.cont", 1.5f}, {"intro.bri", 0.75f},
        {"bombs.g_blurFactor", 0.25f}, {"bombs.cont.deep", -2.0f}, {"intro.cont", 1.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParameterFile::getFloat(root, c.path), c.value) << c.path;
    ElementReader* intro = ParameterFile::find(root, "intro");
    // getFloat also works relative to an element found earlier, not only from the root.
    EXPECT_FLOAT_EQ(ParameterFile::getFloat(intro, "bri"), 0.75f);
    EXPECT_FLOAT_EQ(ParameterFile::getFloat(intro, "cont"), 1.5f);
}

TEST(ParameterFile, MissingNodesThrowNamingTheMissingComponent)
{
    Fixture f;
    ParameterFile parameters(f.fileName);
    parameters.load();
    ElementReader* root = parameters.root();

    struct Case {
        const char* path;
        const char* message;
    };
    // The message names the first part that is missing: an empty part from two dots or a trailing
    // dot reports an empty name, names are case-sensitive, and an element without children has no
    // x.
    const Case cases[] = {
        {"outro", "Node not found: outro"},
        {"intro.missing", "Node not found: missing"},
        {"nope.cont", "Node not found: nope"},
        {"intro..cont", "Node not found: "},
        {"intro.", "Node not found: "},
        {"Intro", "Node not found: Intro"},
        {"pics.empty.x", "Node not found: x"},
    };
    for (const Case& c : cases) {
        try {
            ParameterFile::find(root, c.path);
            ADD_FAILURE() << c.path << ": no exception";
        } catch (const corvel::Exception& error) {
            EXPECT_STREQ(error.what(), c.message) << c.path;
        }
    }
    try {
        ParameterFile::getFloat(root, "pics.empty");
        ADD_FAILURE() << "no exception";
    } catch (const corvel::Exception& error) {
        EXPECT_STREQ(error.what(), "Node has no value: pics.empty");
    }
    // Values with no float to become are refused, not converted.
    for (const char* path : {"pics.nan", "pics.huge", "pics.infinite"}) {
        try {
            ParameterFile::getFloat(root, path);
            ADD_FAILURE() << path << ": no exception";
        } catch (const corvel::Exception& error) {
            // Only the start of the message is fixed: the path followed by " (", and the text
            // after that is not checked.
            EXPECT_EQ(std::string(error.what()).rfind(std::string("Node has no usable value: ") + path + " (", 0), 0u)
                << error.what();
        }
    }
    // A null root is also refused with an exception.
    EXPECT_THROW(ParameterFile::find(nullptr, "intro"), corvel::Exception);
}

TEST(ParameterFile, FailedLoadsKeepThePreviousDocumentAndTellNoOne)
{
    Fixture f;
    ParameterFile parameters(f.fileName);
    RecordingListener listener("l", f.journal);
    parameters.addListener(&listener);
    parameters.load();
    ElementReader* root = parameters.root();

    // Three failing loads follow: unclosed XML, a document with no root element, and an empty file
    // whose error carries the file name.
    f.dir.write("fx/parts.xml", "<parts><intro></parts>");
    EXPECT_THROW(parameters.load(), Serializer::Exception);
    f.dir.write("fx/parts.xml", "<?xml version=\"1.0\" ?><!-- all gone -->");
    try {
        parameters.load();
        ADD_FAILURE() << "no exception";
    } catch (const corvel::Exception& error) {
        EXPECT_STREQ(error.what(), "Config.xml has no root.");
    }
    f.dir.write("fx/parts.xml", "");
    try {
        parameters.load();
        ADD_FAILURE() << "no exception";
    } catch (const Serializer::Exception& error) {
        EXPECT_EQ(error.fileName(), f.fileName);
    }

    // After every failure the earlier root is still the current one and still readable, and the
    // listener has heard only of the first load.
    EXPECT_EQ(parameters.root(), root);
    EXPECT_FLOAT_EQ(ParameterFile::getFloat(root, "intro.cont"), 1.5f);
    EXPECT_EQ(f.journal, std::vector<std::string>{"l:parts"});
}

TEST(ParameterFile, DestroyedListenersAreNeverTold)
{
    Fixture f;
    ParameterFile parameters(f.fileName);
    auto early = std::make_unique<RecordingListener>("early", f.journal);
    RecordingListener late("late", f.journal);
    parameters.addListener(early.get());
    parameters.addListener(&late);
    // registeredWith gives the file the listener was added to.
    EXPECT_EQ(early->registeredWith(), &parameters);

    early.reset();
    // Destroying a listener takes it out of its file's list, so only one remains.
    EXPECT_EQ(parameters.listenerCount(), 1u);
    parameters.load();
    EXPECT_EQ(f.journal, std::vector<std::string>{"late:parts"});
}

TEST(ParameterFile, ListenersOutliveTheirParameterFileSafely)
{
    Fixture f;
    RecordingListener listener("l", f.journal);
    {
        ParameterFile parameters(f.fileName);
        parameters.addListener(&listener);
    }
    // When the file is destroyed first, the listener is left registered with nothing and can be
    // added to another file.
    EXPECT_EQ(listener.registeredWith(), nullptr);

    ParameterFile other(f.fileName);
    other.addListener(&listener);
    other.load();
    EXPECT_EQ(f.journal, std::vector<std::string>{"l:parts"});
}

TEST(ParameterFile, ListenersMayGoWhileBeingTold)
{
    Fixture f;
    ParameterFile parameters(f.fileName);
    auto a = std::make_unique<RecordingListener>("a", f.journal);
    auto b = std::make_unique<RecordingListener>("b", f.journal);
    auto c = std::make_unique<RecordingListener>("c", f.journal);
    // During a load, a destroys b before b's turn, and c removes itself while being told; c's
    // onChange is cleared first, since it captures the pointer that removal is about to act on.
    a->onChange = [&] { b.reset(); };              // a destroys b before b is told
    c->onChange = [&] { c->onChange = nullptr; parameters.removeListener(c.get()); };
    for (auto* listener : {a.get(), b.get(), c.get()})
        parameters.addListener(listener);

    parameters.load();
    parameters.load();
    // The first load tells a and c but not the destroyed b; the second tells only a.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"a:parts", "c:parts", "a:parts"}));
}

TEST(ParameterFile, ListenerMovesToTheFileItWasLastAddedTo)
{
    Fixture f;
    ParameterFile first(f.fileName), second(f.fileName);
    RecordingListener listener("l", f.journal);
    first.addListener(&listener);
    second.addListener(&listener);
    // Adding a listener to a second file takes it off the first, so loading the first tells no
    // one.
    EXPECT_EQ(first.listenerCount(), 0u);
    EXPECT_EQ(listener.registeredWith(), &second);
    first.load();
    second.load();
    EXPECT_EQ(f.journal, std::vector<std::string>{"l:parts"});
}

} // namespace

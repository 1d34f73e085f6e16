// The pointer: its normalised position over the client area and the
// listeners that follow it.
#include "shell/shell_window.h"

#include "app/pointer_listener.h"
#include "app/pointer_position.h"
#include "app/pointer_registry.h"
#include "platform/debug_output.h"
#include "platform/window_system.h"

#include <string>
#include <vector>

namespace {

// Appends "<name> moved" or "<name> button N down|up" to the vector behind events, which must be
// set before any callback runs because it is used without a check. A copy shares the same vector,
// which lets two listeners write one ordered record.
struct RecordingListener final : PointerListener {
    std::vector<std::string>* events = nullptr;
    std::string name;
    void pointerMoved() override { events->push_back(name + " moved"); }
    void pointerButton(std::int32_t button, bool pressed) override
    {
        events->push_back(name + " button " + std::to_string(button) + (pressed ? " down" : " up"));
    }
};

// Every debug output written during a test goes into log. The sink is installed after the base
// SetUp and put back before the base TearDown, so anything the base TearDown writes, such as while
// destroying the registry, goes to the previous sink and not into log.
class PointerTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        previousSink = setDebugOutputSink([this](const char* text) { log += text; });
    }
    void TearDown() override
    {
        setDebugOutputSink(previousSink);
        ShellWindowTest::TearDown();
    }

    DebugOutputSink previousSink;
    std::string log;
};

// The expected values follow 2 * pixel / size - 1 on each axis, with y not flipped. For example, x
// = kWidth / 4 = 16 gives 2 * 16 / 64 - 1 = -0.5, and y = kHeight * 3 / 4 = 36 gives 2 * 36 / 48 -
// 1 = 0.5.
TEST_F(PointerTest, PositionIsNormalisedOverTheClientArea)
{
    const struct {
        int x, y;
        float expectedX, expectedY;
    } cases[] = {
        {0, 0, -1.0f, -1.0f},
        {kWidth / 2, kHeight / 2, 0.0f, 0.0f},
        {kWidth, kHeight, 1.0f, 1.0f},
        {kWidth / 4, kHeight * 3 / 4, -0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        pushMouseMove(c.x, c.y);
        dispatchWaiting();
        // The position is sampled only after the move has been dispatched, so the sample reads the
        // position the event set.
        samplePointer();
        EXPECT_FLOAT_EQ(g_pointerPosition.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(g_pointerPosition.y, c.expectedY) << c.x << "," << c.y;
        EXPECT_EQ(g_pointerPosition.z, 0.0f);
    }
}

TEST_F(PointerTest, ScreenPositionsAreTakenIntoTheClientArea)
{
    // The window frame must not shift the pointer: the client's corner in
    // screen coordinates reads (-1, -1).
    POINT origin = {0, 0};
    ASSERT_TRUE(ScreenToClient(window(), &origin));
    // ScreenToClient maps the screen origin to minus the client corner, so negating it gives the
    // client corner in screen coordinates. For example, a client area at screen (8, 31) turns (0,
    // 0) into (-8, -31).
    const int clientLeft = -origin.x;
    const int clientTop = -origin.y;
    RECT outer;
    ASSERT_TRUE(GetWindowRect(window(), &outer));
    // Checks that the frame really moves the client area, so a mapping that ignored the frame
    // would fail below.
    EXPECT_LT(outer.top, clientTop) << "the caption lies above the client area";

    SetCursorPos(clientLeft, clientTop);
    samplePointer();
    EXPECT_FLOAT_EQ(g_pointerPosition.x, -1.0f);
    EXPECT_FLOAT_EQ(g_pointerPosition.y, -1.0f);
}

TEST_F(PointerTest, EventsBeforeTheRegistryExistsOnlyWarn)
{
    // The base SetUp does not create a registry; destroying it here makes sure there is none.
    destroyPointerRegistry();
    pushMouseMove(3, 4);
    dispatchWaiting();
    EXPECT_EQ(log, "Warning! Pointer moved without instance!");
    log.clear();
    pushLeftButton(true);
    pushLeftButton(false);
    dispatchWaiting();
    // The down and the up event log the same text. Messages are joined with no separator.
    EXPECT_EQ(log, "Warning! Pressed without instance!Warning! Pressed without instance!");
}

TEST_F(PointerTest, ListenersAreCalledInRegistrationOrder)
{
    std::vector<std::string> events;
    RecordingListener first;
    first.events = &events;
    first.name = "first";
    // The copy keeps the events pointer, so both listeners write into the same vector.
    RecordingListener second = first;
    second.name = "second";
    createPointerRegistry();
    // An arrow cursor is set first, so the check at the end shows that handling the events hid it.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    addPointerListener(&first);
    addPointerListener(&second);

    pushMouseMove(5, 5);
    pushLeftButton(true, 5, 5);
    pushLeftButton(false, 5, 5);
    dispatchWaiting();
    // For each event, every listener is called in the order it was added before the next event is
    // handled. The SDL left button is reported as button 0.
    const std::vector<std::string> expected = {
        "first moved",         "second moved",      "first button 0 down",
        "second button 0 down", "first button 0 up", "second button 0 up",
    };
    EXPECT_EQ(events, expected);
    EXPECT_TRUE(log.empty()) << log;
    EXPECT_TRUE(cursorHidden()) << "the cursor is hidden over the window";

    // After removal, only the remaining listener sees the next move.
    removePointerListener(&first);
    events.clear();
    pushMouseMove(6, 6);
    dispatchWaiting();
    EXPECT_EQ(events, std::vector<std::string>{"second moved"});
}

} // namespace

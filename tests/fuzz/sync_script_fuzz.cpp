// The sync script ("brenvolt.xml"), loaded and dispatched over the show.
#include "demo/demo_clock.h"
#include "demo/sync_event.h"
#include "demo/sync_listener.h"
#include "demo/sync_script.h"
#include "fuzz/fuzz_target.h"
#include "serializer/exception.h"

namespace {

class Counter : public SyncListener {
public:
    // Adds up event types so that the fields of every dispatched event are actually read.
    void onSync(SyncEvent& event) override { total += event.type; }
    long total = 0;
};

} // namespace

TAVLIN_FUZZ_TARGET(sync_script)
{
    const std::string path = tavlin::fuzz::writeTemporaryFile("brenvolt.xml", input);
    DemoClock clock;
    SyncScript script(clock);
    Counter counter;
    script.addListener(&counter);
    try {
        script.load(path.c_str());
    } catch (const Serializer::Exception&) {
        return;
    }
    // Steps the time from 0 to 180000 inclusive in steps of 15000, which makes 13 dispatches.
    for (std::int64_t time = 0; time <= 180000; time += 15000) {
        // The script was built on this clock, so setting its time here is what each dispatch sees.
        clock.time = time;
        script.dispatch();
    }
}

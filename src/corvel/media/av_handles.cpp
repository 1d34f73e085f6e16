/*
 * Allocates empty frames and packets already wrapped in their owning handles. A null allocation
 * becomes a MediaError, so these functions never return an empty handle.
 */
#include "corvel/media/av_handles.h"

#include "corvel/media/media_error.h"

namespace corvel::media {

FramePtr makeFrame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw MediaError("out of memory for a media frame");
    return frame;
}

PacketPtr makePacket()
{
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        throw MediaError("out of memory for a media packet");
    return packet;
}

} // namespace corvel::media

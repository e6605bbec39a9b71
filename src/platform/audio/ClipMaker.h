#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// Makes deferred clips' samples on a worker thread, so that no frame waits
// for a sound to be made: an output that needs samples holds a voice until
// its clip is ready(). The web runs no threads: there Start makes every clip
// before it returns, which the page does before its first frame.
class ClipMaker {
public:
    // Makes the clips, in the order given, one after another. Clips made
    // already are skipped. A second Start first finishes the first one's.
    // The app calls it once at start-up when the run has a sound output.
    static void Start(std::vector<std::shared_ptr<const AudioClip>> clips);
    // Returns when every clip of the last Start is made (benchmarks, tests).
    // At exit the worker stops after the clip in hand instead, so a short
    // run does not wait for sounds it never played.
    static void Finish();
};

}  // namespace droplet

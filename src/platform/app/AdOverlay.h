#pragma once

namespace droplet {

struct UiDrawList;

// How the ads on the screen look (AdScreen says what and where): each
// banner is a strip in its promotion's colour with its title and text and
// an "Ad" badge; a full-screen ad covers the screen with its promotion, the
// rewarded video with its countdown and a progress bar, and the close
// button in the top-right corner once it can be closed. Drawn over the
// game's interface.
class AdOverlay {
public:
    // Appends the ads to the end of an interface draw list (so they are on
    // top); nothing when no ad is on the screen.
    static void AppendTo(UiDrawList& list);
    // Whether anything would be appended.
    static bool Showing();
};

}  // namespace droplet

#pragma once
// Starts the font engine (fontconfig's configuration and caches, the faces
// and glyphs of the charts' texts) on a helper thread while the first base
// picture loads. The faces and glyphs are those the drawing asks for, so the
// charts are the same with or without it.

#include <thread>

namespace pinchart {

class FontWarmUp {
public:
    // Starts the helper; without one (no thread to be had) nothing is warmed.
    FontWarmUp();
    // Waits for the helper. Its failures are dropped: the drawing asks again
    // and meets them where it always did.
    void Wait();

private:
    std::jthread helper_;
};

}  // namespace pinchart

#pragma once

#include <QImage>

#include <future>
#include <thread>

namespace kestrin {

// The face picture painted on a thread of its own while the program sets up
// its window, for the first FaceArtwork of the same ratio to take: what the
// first frame waits for longest overlaps the rest of the start. Made before
// the application object, the thread starts the font configuration at once
// (it needs no window system); Paint() then paints the scene. The thread is
// waited for at the latest when this goes.
class FacePaintedAhead {
public:
    FacePaintedAhead();
    ~FacePaintedAhead();
    FacePaintedAhead(const FacePaintedAhead&) = delete;
    FacePaintedAhead& operator=(const FacePaintedAhead&) = delete;

    // Once the application object exists: paint at `devicePixelRatio`.
    void Paint(qreal devicePixelRatio);

    // The picture painted ahead at `devicePixelRatio`, once; null when there
    // is none (none was asked for, or at another ratio).
    static QImage Take(qreal devicePixelRatio);

private:
    std::promise<qreal> ratio_;  // 0: nothing to paint
    bool ratioGiven_ = false;
    qreal painting_ = 0;
    std::future<QImage> face_;
    std::thread worker_;
};

}  // namespace kestrin

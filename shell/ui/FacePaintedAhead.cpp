/*
 * Paints picture 500 on a worker thread that waits for a promised ratio, which Paint() sets once.
 * The destructor sets 0 if Paint() never came, so the worker gives a null image and join()
 * returns. Take() hands the picture to the first caller asking at the same ratio.
 */
#include "shell/ui/FacePaintedAhead.h"

#include "shell/ui/FaceArtwork.h"

#if KESTRIN_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kestrin {

namespace {

// The one picture painted ahead, while its FacePaintedAhead lives.
FacePaintedAhead* paintedAhead = nullptr;

}  // namespace

FacePaintedAhead::FacePaintedAhead()
{
    std::promise<QImage> face;
    face_ = face.get_future();
    worker_ = std::thread([ratio = ratio_.get_future(), face = std::move(face)]() mutable {
#if KESTRIN_HAVE_FONTCONFIG
        FcInit();
#endif
        const qreal r = ratio.get();
        face.set_value(r > 0 ? PaintFacePicture(r) : QImage());
    });
    // Only the first living instance is reachable from Take().
    if (!paintedAhead)
        paintedAhead = this;
}

FacePaintedAhead::~FacePaintedAhead()
{
    if (paintedAhead == this)
        paintedAhead = nullptr;
    // Without a ratio the worker would block in get() forever and join() would never return.
    if (!ratioGiven_)
        ratio_.set_value(0);
    worker_.join();
}

void FacePaintedAhead::Paint(qreal devicePixelRatio)
{
    if (ratioGiven_)
        return;
    ratioGiven_ = true;
    // A ratio of 0 or below paints at 1, so Take() with such a ratio never matches.
    painting_ = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    ratio_.set_value(painting_);
}

QImage FacePaintedAhead::Take(qreal devicePixelRatio)
{
    if (!paintedAhead || !paintedAhead->ratioGiven_ || paintedAhead->painting_ != devicePixelRatio ||
        !paintedAhead->face_.valid())
        return {};
    // Waits for the worker if it is still painting; get() leaves the future invalid, so a second
    // Take() returns null.
    return paintedAhead->face_.get();
}

}  // namespace kestrin

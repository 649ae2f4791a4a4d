/*
 * Compares the window's aspect ratio with the design's, fixes the side that fits exactly, and lets
 * the other side grow in design units.
 */
#include "shell/Layout.h"

LayoutResult computeLayout(float windowWidth, float windowHeight) {
    LayoutResult r;
    const bool narrow = kDesignWidth / kDesignHeight >= windowWidth / windowHeight;
    if (narrow) {
        // A 1080 x 2340 window gives 640 / 1080 * 2340, about 1386.7. The game layer then moves up
        // by about 125.3, the background scales by about 1.22, and the height passes 1186, so the
        // tall-screen offset applies.
        r.viewHeight = kDesignWidth / windowWidth * windowHeight;
    } else {
        r.viewWidth = kDesignHeight / windowHeight * windowWidth;
    }

    const bool portrait = windowWidth < windowHeight;
    r.screenWidth = portrait ? kDesignWidth : kDesignHeight;
    r.screenHeight = portrait ? kDesignHeight : kDesignWidth;

    if (narrow) {
        r.policy = LayoutPolicy::FixedWidth;
        r.gameLayerPositionY = (r.viewHeight - kDesignHeight) * 0.5f;
        r.backgroundScale = r.viewHeight / kDesignHeight;
        r.viewWidth = kDesignWidth;
        // Only portrait windows move their edges outwards; landscape has no "tall" screens.
        if (portrait && r.viewHeight > kTallScreenHeight) r.longdeviceScaleYDiff = 50.0f;
    } else {
        r.policy = LayoutPolicy::FixedHeight;
        r.gameLayerPositionX = (r.viewWidth - kDesignWidth) * 0.5f;
        r.backgroundScale = r.viewWidth / kDesignWidth;
        r.viewHeight = kDesignHeight;
    }
    return r;
}

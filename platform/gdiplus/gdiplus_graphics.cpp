// Starting and shutting down GDI+, graphics contexts on device contexts and their settings.
#include <cmath>
#include <new>

#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdiplus/gdiplus_internal.h"
#include "platform/text/font_faces.h"

namespace {

// Whether GDI+ is running, and the last token handed out; the token only grows, so each startup
// gives a new one and only the latest shuts GDI+ down.
struct StartupState {
    bool started = false;
    ULONG_PTR token = 0;
};

// A function-local static, built on first use, so a call made before other statics are set up
// still finds it.
StartupState& startup() {
    static StartupState state;
    return state;
}

// The kinds of object swept at shutdown, each visited through freeLeftover.
constexpr ObjectKind gdiplusKinds[] = {ObjectKind::Graphics,        ObjectKind::Brush,        ObjectKind::Image,
                                       ObjectKind::ImageAttributes, ObjectKind::StringFormat, ObjectKind::FontFamily,
                                       ObjectKind::GdiplusFont};

// Frees an object still alive at shutdown, recording the misuse; kindPointer points at
// GdiplusShutdown's loop variable. The handle is unregistered first, then the object freed the way
// its kind was made: an image through freeImage, which also releases owned pixel memory, and any
// text kind through deleteTextObject.
void freeLeftover(ObjectHandle handle, void* object, void* kindPointer) {
    ObjectKind kind = *static_cast<ObjectKind*>(kindPointer);
    recordMisuse("GdiplusShutdown", "an object was still alive");
    unregisterObject(handle, kind, "GdiplusShutdown");
    if (kind == ObjectKind::Graphics) delete static_cast<Graphics*>(object);
    else if (kind == ObjectKind::Brush) delete static_cast<Brush*>(object);
    else if (kind == ObjectKind::Image) freeImage(static_cast<Image*>(object));
    else if (kind == ObjectKind::ImageAttributes) delete static_cast<ImageAttributes*>(object);
    else deleteTextObject(kind, object);
}

}  // namespace

Graphics* graphicsOf(GpGraphics* graphics, const char* call) {
    if (!gdiplusReady(call)) return nullptr;
    return static_cast<Graphics*>(lookupObject(handleOf(graphics), ObjectKind::Graphics, call));
}

// A bitmap target always flushes deferred drawing, because recorded calls may read its pixels, and
// marks the premultiplied copy stale so the next draw rebuilds it. A device-context target flushes
// only when the call is not itself recorded. ready stays false when the lookup or beginDrawing
// fails.
DrawTarget::DrawTarget(const Graphics* graphics, const char* call, bool viaRecording) {
    if (graphics->image) {
        flushDeferredDrawing();  // recorded calls may read the image
        auto* image = static_cast<Image*>(lookupObject(graphics->image, ObjectKind::Image, call));
        if (!image) return;
        surface = image->surface;
        owner = PixelOwner::Image;
        premultiplied = image->premultiplied;
        image->copyCurrent = false;  // about to be drawn into
        ready = true;
        return;
    }
    DeviceContext* context = deviceContextOf(graphics->dc, call);
    if (!viaRecording) flushDeferredDrawing();
    ready = beginDrawing(context, &surface);
    if (!ready) return;
    owner = pixelOwnerOf(*context);
    context_ = context;
}

// context_ is set only after beginDrawing succeeds, so only a drawing that began is ended; bitmap
// targets leave it unset.
DrawTarget::~DrawTarget() {
    if (context_) endDrawing(context_);
}

// Source-over in straight ARGB. With alpha above 0, outAlpha is above 0, so the division holds.
// Example: colour channel 255 at alpha 128 over an opaque pixel whose channel is 0 gives
// sourceAlpha 0.502 and destAlpha 0.498, so outAlpha is 1 and the channel is 128.
uint32_t blendOverStraight(uint32_t pixel, uint32_t color, uint32_t alpha) {
    if (alpha == 0) return pixel;
    double sourceAlpha = alpha / 255.0;
    double destAlpha = (pixel >> 24) / 255.0 * (1.0 - sourceAlpha);
    double outAlpha = sourceAlpha + destAlpha;
    uint32_t result = static_cast<uint32_t>(std::lrint(outAlpha * 255.0)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        double value = (((color >> shift) & 0xFF) * sourceAlpha + ((pixel >> shift) & 0xFF) * destAlpha) / outAlpha;
        result |= static_cast<uint32_t>(std::lrint(value)) << shift;
    }
    return result;
}

bool gdiplusReady(const char* call) {
    if (startup().started) return true;
    recordMisuse(call, "GDI+ is not started");
    return false;
}

// Versions 1 to 3 are taken. The first token is 1, and a second startup without shutdown gives
// token 2, leaving token 1 unable to shut down.
Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    StartupState& state = startup();
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 3) return UnsupportedGdiplusVersion;
    // Text needs FreeType; without it GDI+ cannot work.
    if (!freetypeLibrary()) return GenericError;
    if (output) *output = GdiplusStartupOutput{nullptr, nullptr};
    state.started = true;
    *token = ++state.token;
    return Ok;
}

// Deferred drawing is flushed before leftover objects are freed, since recorded calls may still
// use them.
void WINAPI GdiplusShutdown(ULONG_PTR token) {
    StartupState& state = startup();
    if (!state.started || token != state.token) {
        recordMisuse("GdiplusShutdown", "not a token of a running GDI+");
        return;
    }
    flushDeferredDrawing();
    for (ObjectKind kind : gdiplusKinds) forEachLiveObject(kind, freeLeftover, &kind);
    state.started = false;
}

// The context keeps only the device-context handle; its image handle stays unset, so DrawTarget
// takes the device-context path.
GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!gdiplusReady("GdipCreateFromHDC")) return GdiplusNotInitialized;
    if (!deviceContextOf(dc, "GdipCreateFromHDC")) return InvalidParameter;
    Graphics* made = new (std::nothrow) Graphics;
    if (!made) return OutOfMemory;
    made->dc = dc;
    *graphics = handleCast<GpGraphics*>(registerObject(ObjectKind::Graphics, made, "GdipCreateFromHDC"));
    return Ok;
}

// The flush comes before the lookup, so recorded drawing runs even when the handle is rejected.
GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics) {
    flushDeferredDrawing();
    if (!graphicsOf(graphics, "GdipDeleteGraphics")) return InvalidParameter;
    delete static_cast<Graphics*>(unregisterObject(handleOf(graphics), ObjectKind::Graphics, "GdipDeleteGraphics"));
    return Ok;
}

GpStatus WINGDIPAPI GdipFlush(GpGraphics* graphics, GpFlushIntention intention) {
    (void)intention;  // drawing is finished either way
    if (!graphicsOf(graphics, "GdipFlush")) return InvalidParameter;
    flushDeferredDrawing();
    return Ok;
}

// Modes outside the enumeration's range are refused.
GpStatus WINGDIPAPI GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode) {
    Graphics* g = graphicsOf(graphics, "GdipSetSmoothingMode");
    if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias) return InvalidParameter;
    g->smoothing = mode;
    return Ok;
}

GpStatus WINGDIPAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
    Graphics* g = graphicsOf(graphics, "GdipSetPixelOffsetMode");
    if (!g || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return InvalidParameter;
    g->pixelOffset = mode;
    return Ok;
}

GpStatus WINGDIPAPI GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint) {
    Graphics* g = graphicsOf(graphics, "GdipSetTextRenderingHint");
    if (!g || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
        return InvalidParameter;
    g->textHint = hint;
    return Ok;
}

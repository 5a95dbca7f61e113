#pragma once
// Handles of the system's drawing interface that free themselves: memory
// drawing contexts, fonts and bitmaps, and an object selected into a context
// for one scope. Only the Windows text engine and painter use them.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace pinchart {

struct DeleteDc {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc>;

// Fonts, bitmaps, pens and brushes; each must be out of every context when it goes.
template <class Handle>
struct DeleteGdiObject {
    void operator()(Handle object) const noexcept { DeleteObject(object); }
};
template <class Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, DeleteGdiObject<Handle>>;
using FontHandle = GdiObject<HFONT>;
using BitmapHandle = GdiObject<HBITMAP>;

// Selects an object into a context and puts the one it replaced back at the
// end of the scope, so that the object can be deleted afterwards.
class ScopedSelection {
public:
    ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~ScopedSelection() {
        if (Selected()) SelectObject(dc_, previous_);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

    // SelectObject answers a null handle, or HGDI_ERROR for a region, when it fails.
    bool Selected() const { return previous_ != nullptr && previous_ != kGdiError; }

private:
    static inline const HGDIOBJ kGdiError = reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1));

    HDC dc_;
    HGDIOBJ previous_;
};

}  // namespace pinchart

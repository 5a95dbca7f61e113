// Turns pointer and wheel events on an element into the few gestures that the
// aligner knows: a tap, a one-pointer drag, a two-pointer pinch and a wheel
// turn, each in CSS pixels from the element's top left corner. A mouse, a pen
// and a finger all give the same gestures.

const kTapSlop = 6;  // CSS px a pointer may wander and still tap

// handlers: { tap([x, y]), drag([dx, dy]), pinch(before, after), wheel([x, y], steps) }
// where before and after are the two pointers' points. Returns a function
// that removes the listeners.
export function listenForGestures(element, handlers) {
    const pointers = new Map();
    let tapStart = null;  // where the only pointer went down, while it may still tap

    const at = (event) => {
        const box = element.getBoundingClientRect();
        return [event.clientX - box.left, event.clientY - box.top];
    };

    function down(event) {
        if (event.pointerType === 'mouse' && event.button !== 0) return;
        element.setPointerCapture?.(event.pointerId);
        pointers.set(event.pointerId, at(event));
        tapStart = pointers.size === 1 ? at(event) : null;
        event.preventDefault();
    }

    function move(event) {
        const before = pointers.get(event.pointerId);
        if (before === undefined) return;
        const now = at(event);
        if (tapStart && Math.hypot(now[0] - tapStart[0], now[1] - tapStart[1]) <= kTapSlop) return;
        if (tapStart) {
            handlers.drag([now[0] - tapStart[0], now[1] - tapStart[1]]);
            tapStart = null;
        } else if (pointers.size === 1) {
            handlers.drag([now[0] - before[0], now[1] - before[1]]);
        } else if (pointers.size === 2) {
            const [other] = [...pointers].filter(([id]) => id !== event.pointerId).map(([, p]) => p);
            handlers.pinch([before, other], [now, other]);
        }
        pointers.set(event.pointerId, now);
    }

    function up(event) {
        if (!pointers.delete(event.pointerId)) return;
        if (event.type === 'pointerup' && tapStart) handlers.tap(tapStart);
        tapStart = null;
    }

    function wheel(event) {
        event.preventDefault();
        // A line or a page of scrolling counts as many pixels' worth.
        const unit = [1, 16, 400][event.deltaMode] ?? 1;
        handlers.wheel(at(event), -event.deltaY * unit / 100);
    }

    const listeners = [['pointerdown', down], ['pointermove', move], ['pointerup', up],
                       ['pointercancel', up], ['wheel', wheel]];
    for (const [type, listener] of listeners) element.addEventListener(type, listener, { passive: false });
    return () => {
        for (const [type, listener] of listeners) element.removeEventListener(type, listener);
    };
}

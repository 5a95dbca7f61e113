// Lines a user's own photo of the connector up with the pin places of the
// layout, in the page, and draws it into a base picture for the program.
//
//   openAligner({ container, file, layout, signal }) -> Promise<ArrayBuffer | null>
//
// container: the element that the aligner is added to (it removes itself when done).
// file:      a Blob of any picture the browser can open: JPEG, PNG, WebP, GIF, BMP of any size.
// layout:    { width, height, pins: [{ pin, x, y, size }] }: the layout data (web/src/layout.js).
// signal:    an AbortSignal, optional; aborting it closes the aligner as Cancel does.
//
// Resolves to the bytes of a layout-sized 24-bit BMP drawn from the photo as
// the user lined it up, white where the photo does not reach, once the user
// chooses "Use this picture"; or to null on Cancel. Rejects with an
// AlignError, whose message is a line for the user, when the browser cannot
// open the picture. The user lines the photo up by marking pins (a pin place,
// then the same pin on the photo: two give scale, turn and place, more are
// fitted by least squares), then by dragging, pinching, the wheel or keys.

import { around, apply, compose, fitInside, invert, solveSimilarity, worstMiss } from './transform.js';
import { drawStage, kRingPart } from './stage.js';
import { listenForGestures } from './gestures.js';
import { renderBase } from './render.js';

export class AlignError extends Error {
    constructor(message) {
        super(message);
        this.name = 'AlignError';
    }
}

const kMaxZoom = 8;        // CSS px per layout px, at most
const kKeyMove = 1;        // layout px per arrow key; 10 times that with Shift
const kKeyTurn = 0.1;      // degrees per key
const kKeyScale = 0.001;   // part of the size per key
let openCount = 0;

async function openPhoto(file) {
    try {
        return await createImageBitmap(file, { imageOrientation: 'from-image' });
    } catch (error) {
        const name = file.name ? `“${file.name}”` : 'The picture';
        throw new AlignError(`${name} cannot be opened as a picture in this browser (${error.name}): ` +
                             'choose a JPEG, PNG, WebP or BMP picture.');
    }
}

function element(tag, props = {}, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(props)) {
        if (key.startsWith('aria-') || key === 'role') node.setAttribute(key, value);
        else node[key] = value;
    }
    node.append(...children);
    return node;
}

export async function openAligner({ container, file, layout, signal }) {
    const photo = await openPhoto(file);
    if (signal?.aborted) {
        photo.close();
        return null;
    }
    const id = `aligner-${++openCount}`;
    const pinOf = new Map(layout.pins.map((p) => [p.pin, p]));

    const heading = element('h2', { id: `${id}-heading`, tabIndex: -1 }, 'Line up your photo');
    const status = element('p', { className: 'aligner-status', role: 'status', 'aria-live': 'polite' });
    const markMode = element('button', { type: 'button', 'aria-pressed': 'true' }, 'Mark pins');
    const moveMode = element('button', { type: 'button', 'aria-pressed': 'false' }, 'Move photo');
    const pinChoice = element('select', { id: `${id}-pin` },
        element('option', { value: '' }, '–'),
        ...layout.pins.map((p) => element('option', { value: String(p.pin) }, String(p.pin))));
    const zoomOut = element('button', { type: 'button' }, 'Zoom out');
    const zoomIn = element('button', { type: 'button' }, 'Zoom in');
    const zoomWhole = element('button', { type: 'button' }, 'Whole layout');
    const keys = element('p', { id: `${id}-keys`, className: 'aligner-keys' },
        'On the picture: arrow keys move the photo (with Shift, 10 times as far); [ and ] turn it; ',
        '+ and − scale it; 0 shows the whole layout; Esc drops the chosen pin.');
    const canvas = element('canvas', { tabIndex: 0, role: 'application',
                                       'aria-label': 'Your photo under the pin places',
                                       'aria-describedby': `${id}-keys` });
    const use = element('button', { type: 'button', className: 'aligner-use' }, 'Use this picture');
    const reset = element('button', { type: 'button', className: 'aligner-reset' }, 'Reset');
    const cancel = element('button', { type: 'button', className: 'aligner-cancel' }, 'Cancel');
    const section = element('div', { className: 'aligner' },
        heading,
        element('p', {}, `The rings are the ${layout.pins.length} pin places of the ${layout.width} x `,
                `${layout.height} layout. Mark two or three pins that you can see on your photo, far apart: `,
                'tap a ring (or choose its number), then tap the same pin on the photo. Then move, turn ',
                'and scale the photo until every ring sits on its pin.'),
        element('div', { className: 'aligner-tools' },
            element('div', { className: 'aligner-modes', role: 'group', 'aria-label': 'What a drag does' },
                    markMode, moveMode),
            element('span', { className: 'aligner-pin' },
                    element('label', { htmlFor: pinChoice.id }, 'Pin to mark'), pinChoice),
            element('div', { className: 'aligner-zoom', role: 'group', 'aria-label': 'View' },
                    zoomOut, zoomIn, zoomWhole)),
        element('div', { className: 'aligner-stage' }, canvas),
        // Below the stage, so that a longer line never moves it under a finger.
        status,
        keys,
        element('div', { className: 'aligner-actions' }, use, reset, cancel));

    const fitted = () => fitInside(photo.width, photo.height, layout.width, layout.height);
    const state = { photo, transform: fitted(), marks: new Map(), chosen: null };
    let mode = 'mark';
    let view = null;        // set once the stage has a size
    let wholeView = true;   // the view follows the stage's size until the user zooms
    let drawing = 0;

    function fitView() {
        const width = canvas.clientWidth, height = canvas.clientHeight;
        const scale = Math.min(width / layout.width, height / layout.height) * 0.96;
        view = { scale, x: (width - scale * layout.width) / 2, y: (height - scale * layout.height) / 2 };
        wholeView = true;
    }
    function redraw() {
        if (drawing) return;
        drawing = requestAnimationFrame(() => {
            drawing = 0;
            if (view) drawStage(canvas, layout, view, state);
        });
    }
    const toLayout = ([x, y]) => [(x - view.x) / view.scale, (y - view.y) / view.scale];
    const viewCentre = () => toLayout([canvas.clientWidth / 2, canvas.clientHeight / 2]);

    function zoomView(factor, [x, y] = [canvas.clientWidth / 2, canvas.clientHeight / 2]) {
        const least = Math.min(canvas.clientWidth / layout.width, canvas.clientHeight / layout.height) / 2;
        const scale = Math.min(kMaxZoom, Math.max(least, view.scale * factor));
        const [lx, ly] = toLayout([x, y]);
        view = { scale, x: x - scale * lx, y: y - scale * ly };
        wholeView = false;
        redraw();
    }

    function say(text) {
        status.textContent = text;
    }
    function sayNext() {
        const marked = [...state.marks.keys()];
        if (state.chosen !== null) {
            say(`Now tap pin ${state.chosen} on your photo.`);
        } else if (marked.length === 0) {
            say('Tap a ring whose pin you can see on your photo, or choose its number; ' +
                'then tap that pin on the photo.');
        } else if (marked.length === 1) {
            say(`Pin ${marked[0]} is marked and sits on its ring. Now mark a second pin far from it, ` +
                'near the other end of the connector.');
        } else {
            const miss = worstMiss(state.transform, pairs());
            say(`Lined up on pins ${marked.join(', ')}: the marked pins lie within ${miss.toFixed(1)} px ` +
                'of their rings. Mark another pin, or fine-tune with Move photo; then Use this picture.');
        }
    }
    function pairs() {
        return [...state.marks].map(([pin, point]) => ({ from: point, to: [pinOf.get(pin).x, pinOf.get(pin).y] }));
    }

    function setMode(next) {
        mode = next;
        markMode.setAttribute('aria-pressed', String(mode === 'mark'));
        moveMode.setAttribute('aria-pressed', String(mode === 'move'));
        canvas.classList.toggle('aligner-moving', mode === 'move');
        if (mode === 'move' && state.chosen !== null) choose(null);
        else sayNext();
    }
    function choose(pin) {
        state.chosen = pin;
        pinChoice.value = pin === null ? '' : String(pin);
        if (pin !== null && mode !== 'mark') setMode('mark');
        sayNext();
        redraw();
    }
    function mark(pin, layoutPoint) {
        state.marks.set(pin, apply(invert(state.transform), layoutPoint));
        state.chosen = null;
        pinChoice.value = '';
        // One mark moves the photo to put its pin on the ring; two or more also scale and turn it.
        const [only] = pairs();
        const [x, y] = apply(state.transform, only.from);
        state.transform = solveSimilarity(pairs()) ??
            compose(around([0, 0], { dx: only.to[0] - x, dy: only.to[1] - y }), state.transform);
        sayNext();
        redraw();
    }
    // Moves, turns or scales the photo by `change`, a transform of the layout's plane.
    function movePhoto(change) {
        state.transform = compose(change, state.transform);
        if (state.marks.size < 2) {
            say('Moved. Line the photo up until every ring sits on its pin; then Use this picture.');
        } else {
            sayNext();
        }
        redraw();
    }

    function pinNear(point) {
        let best = null;
        let bestDistance = Infinity;
        for (const p of layout.pins) {
            const distance = Math.hypot(p.x - point[0], p.y - point[1]);
            // A finger is wide: a ring also takes a tap a few CSS px outside it.
            const reach = Math.max(kRingPart * p.size, 10 / view.scale);
            if (distance <= reach && distance < bestDistance) {
                best = p.pin;
                bestDistance = distance;
            }
        }
        return best;
    }

    const stopGestures = listenForGestures(canvas, {
        tap(point) {
            canvas.focus({ preventScroll: true });
            if (mode !== 'mark') return;
            const at = toLayout(point);
            if (state.chosen !== null) mark(state.chosen, at);
            else choose(pinNear(at));
        },
        drag([dx, dy]) {
            if (mode === 'move') {
                movePhoto(around([0, 0], { dx: dx / view.scale, dy: dy / view.scale }));
            } else {
                view = { ...view, x: view.x + dx, y: view.y + dy };
                wholeView = false;
                redraw();
            }
        },
        pinch(before, after) {
            const change = solveSimilarity(before.map((from, i) => ({ from: toLayout(from), to: toLayout(after[i]) })));
            if (change === null) return;
            if (mode === 'move') {
                movePhoto(change);
            } else {
                const mid = (pair) => [(pair[0][0] + pair[1][0]) / 2, (pair[0][1] + pair[1][1]) / 2];
                const [bx, by] = mid(before), [ax, ay] = mid(after);
                view = { ...view, x: view.x + ax - bx, y: view.y + ay - by };
                zoomView(Math.hypot(change.a, change.b), [ax, ay]);
            }
        },
        wheel(point, steps) {
            const factor = Math.pow(1.2, steps);
            if (mode === 'move') movePhoto(around(toLayout(point), { scale: factor }));
            else zoomView(factor, point);
        },
    });

    canvas.addEventListener('keydown', (event) => {
        if (event.altKey || event.ctrlKey || event.metaKey) return;
        const times = event.shiftKey ? 10 : 1;
        const step = kKeyMove * times;
        const turn = (kKeyTurn * times * Math.PI) / 180;
        const scale = 1 + kKeyScale * times;
        const moves = {
            ArrowLeft: { dx: -step }, ArrowRight: { dx: step }, ArrowUp: { dy: -step }, ArrowDown: { dy: step },
            '[': { turn: -turn }, '{': { turn: -turn }, ']': { turn }, '}': { turn },
            '+': { scale }, '=': { scale }, '-': { scale: 1 / scale }, '_': { scale: 1 / scale },
        };
        if (moves[event.key]) {
            movePhoto(around(viewCentre(), moves[event.key]));
        } else if (event.key === '0') {
            fitView();
            redraw();
        } else if (event.key === 'Escape' && state.chosen !== null) {
            choose(null);
        } else {
            return;
        }
        event.preventDefault();
    });

    markMode.addEventListener('click', () => setMode('mark'));
    moveMode.addEventListener('click', () => setMode('move'));
    pinChoice.addEventListener('change', () => choose(pinChoice.value === '' ? null : Number(pinChoice.value)));
    zoomIn.addEventListener('click', () => zoomView(1.5));
    zoomOut.addEventListener('click', () => zoomView(1 / 1.5));
    zoomWhole.addEventListener('click', () => {
        fitView();
        redraw();
    });
    reset.addEventListener('click', () => {
        state.transform = fitted();
        state.marks.clear();
        state.chosen = null;
        pinChoice.value = '';
        fitView();
        setMode('mark');
        redraw();
    });

    const resized = new ResizeObserver(() => {
        if (canvas.clientWidth === 0) return;
        if (wholeView || view === null) fitView();
        redraw();
    });

    return new Promise((resolve) => {
        function finish(result) {
            resized.disconnect();
            stopGestures();
            cancelAnimationFrame(drawing);
            signal?.removeEventListener('abort', cancelled);
            section.remove();
            photo.close();
            resolve(result);
        }
        function cancelled() {
            finish(null);
        }
        cancel.addEventListener('click', cancelled);
        signal?.addEventListener('abort', cancelled);
        use.addEventListener('click', () => {
            say('Drawing the base picture…');
            // A task of its own, so that the line may show first; no animation
            // frame, which a page out of sight never gets.
            setTimeout(() => finish(renderBase(photo, state.transform, layout.width, layout.height)));
        });
        container.append(section);
        fitView();
        resized.observe(canvas);
        sayNext();
        heading.focus();
        section.scrollIntoView?.({ block: 'start' });
    });
}

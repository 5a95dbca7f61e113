// The full-size viewer: a chart in a modal dialog, opened at one picture
// pixel per CSS pixel, to zoom and pan by pinch and drag, wheel, buttons or
// keys (+ and - zoom, 0 fits, 1 is full size, arrows move); Escape or Close
// shuts it and gives the focus back to what opened it.
const dialog = document.getElementById('viewer');
const title = document.getElementById('viewer-title');
const stage = document.getElementById('viewer-stage');
const picture = document.getElementById('viewer-picture');

const view = { scale: 1, x: 0, y: 0 };
const pointers = new Map();
let opener = null;
let gesture = null;

function stageSize() {
    return { width: stage.clientWidth, height: stage.clientHeight };
}

function fitScale() {
    const { width, height } = stageSize();
    return Math.min(width / picture.naturalWidth, height / picture.naturalHeight);
}

// Keeps the picture on the stage: centred on an axis where it is smaller,
// its edges at or past the stage's where it is larger.
function show() {
    const { width, height } = stageSize();
    const shownWidth = picture.naturalWidth * view.scale, shownHeight = picture.naturalHeight * view.scale;
    const place = (at, shown, room) => (shown <= room ? (room - shown) / 2 : Math.min(0, Math.max(room - shown, at)));
    view.x = place(view.x, shownWidth, width);
    view.y = place(view.y, shownHeight, height);
    picture.style.transform = `translate(${view.x}px, ${view.y}px) scale(${view.scale})`;
    picture.classList.toggle('pixels', view.scale >= 2);
    stage.dataset.scale = view.scale.toFixed(4);
}

// Zooms to `scale` keeping the picture's point under (x, y) of the stage in place.
function zoomTo(scale, x = stageSize().width / 2, y = stageSize().height / 2) {
    const bounded = Math.min(8, Math.max(Math.min(fitScale(), 1), scale));
    view.x = x - ((x - view.x) * bounded) / view.scale;
    view.y = y - ((y - view.y) * bounded) / view.scale;
    view.scale = bounded;
    show();
}

function moveBy(dx, dy) {
    view.x += dx;
    view.y += dy;
    show();
}

// Opens `source` (the chart's address) captioned `caption`, centred on the
// point (fx, fy) given as fractions of the picture.
export function openViewer(source, caption, from, fx = 0.5, fy = 0.5) {
    opener = from;
    title.textContent = caption;
    picture.alt = `Pin-out chart ${caption}, at full size`;
    const start = () => {
        dialog.showModal();
        const { width, height } = stageSize();
        view.scale = 1;
        view.x = width / 2 - fx * picture.naturalWidth;
        view.y = height / 2 - fy * picture.naturalHeight;
        show();
        stage.focus();
    };
    if (picture.src === source && picture.complete) {
        start();
    } else {
        picture.addEventListener('load', start, { once: true });
        picture.src = source;
    }
}

export function closeViewer() {
    if (dialog.open) dialog.close();
}

const actions = {
    in: () => zoomTo(view.scale * 1.5),
    out: () => zoomTo(view.scale / 1.5),
    fit: () => zoomTo(fitScale()),
    actual: () => zoomTo(1),
};

for (const button of dialog.querySelectorAll('[data-zoom]')) {
    button.addEventListener('click', () => actions[button.dataset.zoom]());
}
document.getElementById('viewer-close').addEventListener('click', closeViewer);
dialog.addEventListener('close', () => {
    picture.removeAttribute('src');
    opener?.focus();
    opener = null;
});

const keys = {
    '+': actions.in, '=': actions.in, '-': actions.out, 0: actions.fit, 1: actions.actual,
    ArrowLeft: () => moveBy(60, 0), ArrowRight: () => moveBy(-60, 0),
    ArrowUp: () => moveBy(0, 60), ArrowDown: () => moveBy(0, -60),
};
stage.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey || !keys[event.key]) return;
    event.preventDefault();
    keys[event.key]();
});

function stagePoint(event) {
    const box = stage.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
}

stage.addEventListener('wheel', (event) => {
    event.preventDefault();
    const { x, y } = stagePoint(event);
    zoomTo(view.scale * Math.exp(-event.deltaY / 400), x, y);
}, { passive: false });

stage.addEventListener('dblclick', (event) => {
    const { x, y } = stagePoint(event);
    zoomTo(view.scale * 2, x, y);
});

// One pointer drags; two pinch, zooming about their midpoint as it moves.
function gestureOf() {
    const points = [...pointers.values()];
    if (points.length < 2) return { ...points[0], distance: 0 };
    const [a, b] = points;
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, distance: Math.hypot(a.x - b.x, a.y - b.y) };
}

stage.addEventListener('pointerdown', (event) => {
    // Captured, a drag goes on past the stage's edge; a pointer that is no
    // longer down by the time this runs cannot be, and needs not.
    try {
        stage.setPointerCapture(event.pointerId);
    } catch {
        // nothing to hold
    }
    pointers.set(event.pointerId, stagePoint(event));
    gesture = gestureOf();
});
stage.addEventListener('pointermove', (event) => {
    if (!pointers.has(event.pointerId)) return;
    pointers.set(event.pointerId, stagePoint(event));
    const now = gestureOf();
    moveBy(now.x - gesture.x, now.y - gesture.y);
    if (gesture.distance > 0 && now.distance > 0) zoomTo(view.scale * (now.distance / gesture.distance), now.x, now.y);
    gesture = now;
});
for (const end of ['pointerup', 'pointercancel']) {
    stage.addEventListener(end, (event) => {
        pointers.delete(event.pointerId);
        gesture = pointers.size > 0 ? gestureOf() : null;
    });
}
window.addEventListener('resize', () => dialog.open && show());

// Draws what the aligner shows: the layout's frame, the photo through its
// transform (dimmed where it lies outside the frame), and over it the pin
// places as rings, so that a photo that does not fit shows at once.

import { apply } from './transform.js';

export const kRingPart = 0.22;  // a ring's radius, as a part of the pin's size measure

const kColours = {
    outside: '#3b3d42', frame: '#ffffff', shade: '#000000',
    ring: '#ffd400', marked: '#19e27a', chosen: '#ff3df5', text: '#ffffff',
};

// view: { scale, x, y }, layout pixels to CSS pixels (css = scale * layout + [x, y]).
// state: { photo, transform, marks: Map(pin -> photo point), chosen: pin or null }.
export function drawStage(canvas, layout, view, state) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
        canvas.width = Math.round(width * ratio);
        canvas.height = Math.round(height * ratio);
    }
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = kColours.outside;
    ctx.fillRect(0, 0, width, height);

    const layoutToDevice = () => ctx.setTransform(ratio * view.scale, 0, 0, ratio * view.scale,
                                                  ratio * view.x, ratio * view.y);
    const photoToDevice = () => {
        const m = state.transform;
        layoutToDevice();
        ctx.transform(m.a, m.b, m.c, m.d, m.e, m.f);
    };
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    // The photo outside the frame, dimmed, shows what the base would leave out.
    photoToDevice();
    ctx.globalAlpha = 0.4;
    ctx.drawImage(state.photo, 0, 0);
    ctx.globalAlpha = 1;
    layoutToDevice();
    ctx.fillStyle = kColours.frame;
    ctx.fillRect(0, 0, layout.width, layout.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, layout.width, layout.height);
    ctx.clip();
    photoToDevice();
    ctx.drawImage(state.photo, 0, 0);
    ctx.restore();

    // The overlay in CSS pixels, so that its lines stay thin at any zoom.
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    const css = ([x, y]) => [view.scale * x + view.x, view.scale * y + view.y];
    // Numbers once neighbouring pins (25 px apart) stand far enough apart to read them.
    const labels = view.scale * 25 >= 22;
    ctx.font = `600 ${Math.min(14, Math.round(view.scale * 13))}px system-ui, sans-serif`;
    ctx.textAlign = 'center';
    for (const { pin, x, y, size } of layout.pins) {
        const [cx, cy] = css([x, y]);
        const r = Math.max(2.5, kRingPart * size * view.scale);
        const colour = pin === state.chosen ? kColours.chosen
            : state.marks.has(pin) ? kColours.marked : kColours.ring;
        ring(ctx, cx, cy, r, colour, pin === state.chosen);
        if (labels) {
            const above = y < layout.height / 2;
            ctx.textBaseline = above ? 'bottom' : 'top';
            const ty = above ? cy - r - 2 : cy + r + 2;
            ctx.lineWidth = 3;
            ctx.strokeStyle = kColours.shade;
            ctx.strokeText(String(pin), cx, ty);
            ctx.fillStyle = kColours.text;
            ctx.fillText(String(pin), cx, ty);
        }
    }
    // Each marked point of the photo, with a line to its pin place when it misses.
    for (const [pin, point] of state.marks) {
        const place = layout.pins.find((p) => p.pin === pin);
        const [mx, my] = css(apply(state.transform, point));
        const [px, py] = css([place.x, place.y]);
        if (Math.hypot(mx - px, my - py) > 1) line(ctx, mx, my, px, py, kColours.marked);
        cross(ctx, mx, my, kColours.marked);
    }
}

function stroked(ctx, path, colour, width) {
    ctx.lineWidth = width + 2;
    ctx.strokeStyle = kColours.shade;
    path();
    ctx.stroke();
    ctx.lineWidth = width;
    ctx.strokeStyle = colour;
    path();
    ctx.stroke();
}

function ring(ctx, x, y, r, colour, chosen) {
    const path = () => {
        ctx.beginPath();
        ctx.arc(x, y, r, 0, 2 * Math.PI);
    };
    if (chosen) {
        ctx.fillStyle = 'rgba(255, 61, 245, 0.35)';
        path();
        ctx.fill();
    }
    stroked(ctx, path, colour, chosen ? 2.5 : 1.5);
}

function line(ctx, x0, y0, x1, y1, colour) {
    stroked(ctx, () => {
        ctx.beginPath();
        ctx.moveTo(x0, y0);
        ctx.lineTo(x1, y1);
    }, colour, 1.5);
}

function cross(ctx, x, y, colour) {
    const arm = 6;
    stroked(ctx, () => {
        ctx.beginPath();
        ctx.moveTo(x - arm, y);
        ctx.lineTo(x + arm, y);
        ctx.moveTo(x, y - arm);
        ctx.lineTo(x, y + arm);
    }, colour, 2);
}

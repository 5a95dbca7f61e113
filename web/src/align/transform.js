// Plane transforms for lining a photo up with the layout, as the six numbers
// of a canvas matrix: x' = a x + c y + e, y' = b x + d y + f. Pure, so that
// node can test them without a browser.

export function apply(m, [x, y]) {
    return [m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f];
}

// m after n: apply(compose(m, n), p) equals apply(m, apply(n, p)).
export function compose(m, n) {
    return {
        a: m.a * n.a + m.c * n.b, b: m.b * n.a + m.d * n.b,
        c: m.a * n.c + m.c * n.d, d: m.b * n.c + m.d * n.d,
        e: m.a * n.e + m.c * n.f + m.e, f: m.b * n.e + m.d * n.f + m.f,
    };
}

export function invert(m) {
    const det = m.a * m.d - m.b * m.c;
    if (det === 0 || !Number.isFinite(1 / det)) throw new RangeError('the transform cannot be undone');
    return {
        a: m.d / det, b: -m.b / det, c: -m.c / det, d: m.a / det,
        e: (m.c * m.f - m.d * m.e) / det, f: (m.b * m.e - m.a * m.f) / det,
    };
}

// Scales by `scale` and turns by `turn` radians (clockwise on a screen, whose
// y points down) about `centre`, then moves by [dx, dy].
export function around([cx, cy], { scale = 1, turn = 0, dx = 0, dy = 0 }) {
    const a = scale * Math.cos(turn);
    const b = scale * Math.sin(turn);
    return { a, b, c: -b, d: a, e: cx - a * cx + b * cy + dx, f: cy - b * cx - a * cy + dy };
}

// The similarity (scale, turn and move; no mirror, no shear) that takes each
// pair's `from` point nearest to its `to` point, in the least-squares sense:
// exact for two pairs. Null for fewer than two pairs, or when the `from`
// points or the `to` points all coincide.
export function solveSimilarity(pairs) {
    const n = pairs.length;
    if (n < 2) return null;
    let fx = 0, fy = 0, tx = 0, ty = 0;
    for (const { from, to } of pairs) {
        fx += from[0]; fy += from[1]; tx += to[0]; ty += to[1];
    }
    fx /= n; fy /= n; tx /= n; ty /= n;
    let dot = 0, cross = 0, norm = 0;
    for (const { from, to } of pairs) {
        const ux = from[0] - fx, uy = from[1] - fy, vx = to[0] - tx, vy = to[1] - ty;
        dot += ux * vx + uy * vy;
        cross += ux * vy - uy * vx;
        norm += ux * ux + uy * uy;
    }
    // Relative to the points' own spread, so that it holds at any scale.
    if (!(norm > 0) || Math.hypot(dot, cross) <= 1e-12 * norm) return null;
    const a = dot / norm;
    const b = cross / norm;
    return { a, b, c: -b, d: a, e: tx - a * fx + b * fy, f: ty - b * fx - a * fy };
}

// The largest distance between where `m` puts a pair's `from` point and its `to` point.
export function worstMiss(m, pairs) {
    let worst = 0;
    for (const { from, to } of pairs) {
        const [x, y] = apply(m, from);
        worst = Math.max(worst, Math.hypot(x - to[0], y - to[1]));
    }
    return worst;
}

// Shows a picture of `width` x `height` whole and centred in a frame of
// `frameWidth` x `frameHeight`.
export function fitInside(width, height, frameWidth, frameHeight) {
    const s = Math.min(frameWidth / width, frameHeight / height);
    return { a: s, b: 0, c: 0, d: s, e: (frameWidth - s * width) / 2, f: (frameHeight - s * height) / 2 };
}

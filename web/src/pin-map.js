// The small picture of where the pins lie in the 1700 x 520 picture, drawn
// from the program's layout as inline SVG: each pin as a ring of its size,
// the first and last pin of each run numbered.
import layout from './layout.js';

const svgNamespace = 'http://www.w3.org/2000/svg';

function svg(name, attributes, text) {
    const element = document.createElementNS(svgNamespace, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
    if (text !== undefined) element.textContent = text;
    return element;
}

// The two rows, each as its blocks left to right: a block ends where the pin
// size changes or a gap wider than a pin pitch opens.
function rows() {
    const middle = layout.pins.reduce((sum, p) => sum + p.y, 0) / layout.pins.length;
    return [(p) => p.y < middle, (p) => p.y >= middle].map((inRow) => {
        const pins = layout.pins.filter(inRow).sort((a, b) => a.x - b.x);
        const blocks = [];
        pins.forEach((pin, i) => {
            const before = pins[i - 1];
            if (!before || before.size !== pin.size || pin.x - before.x > 100) blocks.push([]);
            blocks.at(-1).push(pin);
        });
        return blocks;
    });
}

export function makePinMap() {
    const { width, height } = layout;
    const margin = 70;
    const map = svg('svg', {
        viewBox: `${-margin} 0 ${width + 2 * margin} ${height + margin}`, class: 'pin-map', role: 'img',
        'aria-labelledby': 'pin-map-title',
    });
    const xs = layout.pins.map((p) => p.x), ys = layout.pins.map((p) => p.y);
    const [upper, lower] = rows();
    map.append(svg('title', { id: 'pin-map-title' },
        `Where the pins lie in the ${width} by ${height} pixel picture: an upper row of `
        + `${upper.flat().length} pins and a lower row of ${lower.flat().length}, from x ${Math.min(...xs)} `
        + `to ${Math.max(...xs)} and y ${Math.min(...ys)} to ${Math.max(...ys)}, counted from the top left `
        + 'corner, the large pins at the left.'));
    map.append(svg('rect', { x: 0, y: 0, width, height, class: 'frame' }));
    for (const { pin, x, y, size } of layout.pins) {
        map.append(svg('circle', { cx: x, cy: y, r: size / 4, class: 'pin', 'data-pin': pin }));
    }
    // The first and last pin of each block, numbered above the upper row and below the lower.
    // A number too close to the one before it in the row is left out.
    for (const [row, blocks] of [[-1, upper], [1, lower]]) {
        let last = -Infinity;
        for (const { pin, x, y, size } of blocks.flatMap((block) => [...new Set([block[0], block.at(-1)])])) {
            if (x - last < 80) continue;
            last = x;
            const at = row < 0 ? y - size / 4 - 16 : y + size / 4 + 50;
            map.append(svg('text', { x, y: at, class: 'pin-number' }, pin));
        }
    }
    map.append(svg('text', { x: width / 2, y: height + 52, class: 'measure' }, `${width} px`));
    map.append(svg('text', { x: -14, y: height / 2, class: 'measure vertical',
        transform: `rotate(-90 -14 ${height / 2})` }, `${height} px`));
    return map;
}

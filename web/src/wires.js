// The wires in words: the colour legend and, under each chart, the list of
// its wires, for a screen reader and as a checklist on paper. The colours
// come from the program's table; only their names are the page's own.
import layout from './layout.js';

const colourWords = {
    B: 'black', G: 'green', K: 'pink', N: 'brown', O: 'orange', P: 'purple',
    R: 'red', S: 'grey', U: 'blue', W: 'white', Y: 'yellow',
};

// Each letter of the wire codes with the colour it stands for, in letter order.
function letters() {
    const found = new Map();
    for (const wire of layout.wires) {
        found.set(wire.name[0], wire.colour);
        found.set(wire.name.at(-1), wire.tracer);
    }
    return [...found].sort(([a], [b]) => a.localeCompare(b));
}

function swatch(colour) {
    const box = document.createElement('span');
    box.className = 'swatch';
    box.style.backgroundColor = colour;
    return box;
}

// The legend: each letter with its swatch and its colour's name.
export function makeLegend() {
    const list = document.createElement('ul');
    list.className = 'legend';
    for (const [letter, colour] of letters()) {
        const item = document.createElement('li');
        const code = document.createElement('strong');
        code.textContent = letter;
        item.append(swatch(colour), code, ` ${colourWords[letter]}`);
        list.append(item);
    }
    return list;
}

// "blue with a purple tracer", or "black" for a wire of one colour.
export function colourText(wire) {
    const main = colourWords[wire.name[0]];
    if (wire.name.length === 1) return main;
    const tracer = colourWords[wire.name[1]];
    return `${main} with ${/^[aeiou]/.test(tracer) ? 'an' : 'a'} ${tracer} tracer`;
}

// The list of `wires` under a chart, labelled by `caption`.
export function makeWireList(wires, caption, id) {
    const box = document.createElement('div');
    box.className = 'wires';
    const heading = document.createElement('h3');
    heading.id = id;
    heading.textContent = `Wires of ${caption}: ${wires.length}`;
    const list = document.createElement('ul');
    // A list even where its markers are gone (the pin numbers lead each line).
    list.setAttribute('role', 'list');
    list.setAttribute('aria-labelledby', id);
    for (const wire of wires) {
        const item = document.createElement('li');
        const pin = document.createElement('strong');
        pin.textContent = `Pin ${wire.pin}`;
        const code = document.createElement('code');
        code.textContent = wire.name;
        item.append(pin, ': ', code, `, ${colourText(wire)}`);
        list.append(item);
    }
    box.append(heading, list);
    return box;
}

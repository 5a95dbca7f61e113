// The page: hands the chosen picture (or the sample) to the engine that runs
// the program and shows what comes back: both charts, to view, print and save
// as BMP or PNG, each with its list of wires, or the failure line with what to
// do about it. A newer choice always replaces what an older one showed.
import { EngineError, startEngine } from './engine.js';
import layout, { wiresOf } from './layout.js';
import { adviceFor } from './advice.js';
import { makeLegend, makeWireList } from './wires.js';
import { makePinMap } from './pin-map.js';
import { openViewer } from './viewer.js';
import { pngOf } from './png-copy.js';
import { loadSample } from './sample.js';
import { AlignError, openAligner } from './align/aligner.js';

const status = document.getElementById('status');
const failure = document.getElementById('failure');
const adviceLine = document.getElementById('advice');
const charts = document.getElementById('charts');
const chartsHeading = document.getElementById('charts-heading');
const chartList = document.getElementById('chart-list');
const sizeWarning = document.getElementById('size-warning');
const input = document.getElementById('picture');
const drop = document.getElementById('drop');
const aligner = document.getElementById('aligner');
const legend = makeLegend();
let latest = 0;
let urls = [];
let aligning = null;  // the open aligner's AbortController

document.getElementById('pin-map').append(makePinMap());
document.getElementById('legend').append(legend);
const vvcOnly = layout.wires.filter((w) => !w.mpi).map((w) => w.pin);
document.getElementById('vvc-only').textContent = `pins ${vvcOnly.slice(0, -1).join(', ')} and ${vvcOnly.at(-1)}`;

// The engine loads after the page shows; the status tells how far it has come.
let engineLoaded = false;
const engine = startEngine({
    onProgress({ loaded, total }) {
        if (total > 0 && !engineLoaded && latest === 0) {
            status.textContent = `Loading the program… ${Math.floor(100 * loaded / total)}%`;
        }
    },
});
engine.ready.then(() => {
    engineLoaded = true;
    if (latest === 0) status.textContent = 'Ready: choose a picture, or try the sample.';
}, (error) => {
    engineLoaded = true;
    fail(error.message, 'The page cannot draw charts in this browser.');
});

function clear() {
    aligning?.abort();
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    chartList.replaceChildren();
    charts.hidden = true;
    sizeWarning.hidden = true;
    failure.hidden = true;
    failure.textContent = '';
    adviceLine.hidden = true;
}

function objectUrl(blob) {
    const url = URL.createObjectURL(blob);
    urls.push(url);
    return url;
}

// The size a BMP's header gives, or null for what is no BMP.
function bmpSize(base) {
    const view = new DataView(base);
    if (base.byteLength < 26 || view.getUint16(0) !== 0x424d) return null;
    if (view.getUint32(14, true) === 12) return { width: view.getUint16(18, true), height: view.getUint16(20, true) };
    return { width: view.getInt32(18, true), height: Math.abs(view.getInt32(22, true)) };
}

// What a picture of another size means for its charts, in a user's words.
function sizeWords({ width, height }) {
    const reach = (axis, size) => Math.max(...layout.pins.map((p) => p[axis] + p.size / 4)) > size;
    const where = reach('x', width) || reach('y', height)
        ? 'so some of the pins fall off its edge'
        : 'so they stand in its top left part, likely away from the pins of your picture';
    return `This picture is ${width} x ${height} pixels, not ${layout.width} x ${layout.height}. The charts `
        + `mark the pins at their places in a ${layout.width} x ${layout.height} picture, ${where}. Check the `
        + 'charts before you use them, or make a picture of the right size with the pins in their places.';
}

// The PNG copy, made when asked: its link replaces the button and saves it.
function pngButton(chart, id) {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'secondary';
    button.textContent = 'Save as PNG';
    button.addEventListener('click', async () => {
        button.disabled = true;
        button.textContent = 'Making the PNG…';
        let png;
        try {
            png = await pngOf(await engine.pixels(chart.blob));
        } catch (error) {
            // The engine names its own failure; a canvas too large for the browser gives none.
            button.textContent = error instanceof EngineError ? `No PNG: ${error.message}`
                : 'No PNG: this chart is too large for this browser. Save the BMP.';
            return;
        }
        if (id !== latest) return;
        const link = document.createElement('a');
        link.className = 'save';
        link.href = objectUrl(png);
        link.download = chart.name.replace(/\.bmp$/, '.png');
        link.textContent = `Save “${link.download}”`;
        button.replaceWith(link);
        link.focus();
        link.click();
    });
    return button;
}

function saveLink(url, name) {
    const save = document.createElement('a');
    save.className = 'save';
    save.href = url;
    save.download = name;
    save.textContent = `Save “${name}”`;
    return save;
}

// A chart of no bytes, as the program makes it from an empty picture: its
// link, and a word on it where the picture would be.
function emptyFigure(chart, caption, url) {
    const figure = document.createElement('figure');
    figure.className = 'chart';
    const note = document.createElement('p');
    note.className = 'warning';
    note.textContent = `The chart ${caption} is empty (0 bytes), as the program makes it from an empty `
        + 'picture file. Choose the picture again, or save it again from where it came from.';
    const figcaption = document.createElement('figcaption');
    const title = document.createElement('strong');
    title.textContent = caption;
    figcaption.append(title, saveLink(url, chart.name));
    figure.append(note, figcaption);
    return figure;
}

function chartFigure(chart, index, id) {
    const { caption } = layout.charts.find((c) => c.file === chart.name);
    const url = objectUrl(chart.blob);
    if (chart.blob.size === 0) return emptyFigure(chart, caption, url);
    const figure = document.createElement('figure');
    figure.className = 'chart';
    const open = document.createElement('button');
    open.type = 'button';
    open.className = 'open-chart';
    const img = document.createElement('img');
    img.src = url;
    img.alt = `Pin-out chart ${caption}`;
    const hint = document.createElement('span');
    hint.className = 'visually-hidden';
    hint.textContent = ', open at full size';
    open.append(img, hint);
    open.addEventListener('click', (event) => {
        const box = img.getBoundingClientRect();
        // A tap opens at the point tapped; a key press (no pointer place) at the middle.
        const at = event.detail > 0 && box.width > 0
            ? [(event.clientX - box.left) / box.width, (event.clientY - box.top) / box.height] : [0.5, 0.5];
        openViewer(url, caption, open, ...at);
    });
    const figcaption = document.createElement('figcaption');
    const title = document.createElement('strong');
    title.textContent = caption;
    figcaption.append(title, saveLink(url, chart.name), pngButton(chart, id));
    const printLegend = document.createElement('div');
    printLegend.className = 'print-only';
    printLegend.setAttribute('aria-hidden', 'true');
    printLegend.append(legend.cloneNode(true));
    figure.append(open, figcaption, makeWireList(wiresOf(chart.name), caption, `wires-${index}`), printLegend);
    return figure;
}

// The lined-up base, offered for the program on a desktop.
function baseLink(url) {
    const link = saveLink(url, 'Tarvelin.bmp');
    link.textContent = 'Save the lined-up base picture “Tarvelin.bmp”';
    const line = document.createElement('p');
    line.append(link);
    return line;
}

// Shows the charts drawn from `base`; `linedUp` is the base that the aligner
// made, offered for saving.
function showCharts(list, size, id, base, linedUp) {
    chartList.append(...list.map((chart, index) => chartFigure(chart, index, id)));
    if (linedUp) chartList.prepend(baseLink(objectUrl(linedUp)));
    if (size && (size.width !== layout.width || size.height !== layout.height)) {
        sizeWarning.textContent = `${sizeWords(size)} `;
        if (base instanceof File && !linedUp) {
            const lineUp = document.createElement('button');
            lineUp.type = 'button';
            lineUp.className = 'secondary';
            lineUp.textContent = 'Line it up on the pins instead';
            lineUp.addEventListener('click', () => lineUpInstead(base));
            sizeWarning.append(lineUp);
        }
        sizeWarning.hidden = false;
    }
    charts.hidden = false;
    // The charts may lie below the fold, on a phone most of all.
    const still = matchMedia('(prefers-reduced-motion: reduce)').matches;
    chartsHeading.focus({ preventScroll: true });
    chartsHeading.scrollIntoView({ behavior: still ? 'auto' : 'smooth', block: 'start' });
}

function fail(line, statusText = 'No charts: the picture was refused.') {
    failure.textContent = line;
    failure.hidden = false;
    const advice = adviceFor(line);
    adviceLine.textContent = advice ?? '';
    adviceLine.hidden = advice === null;
    status.textContent = statusText;
}

// The first bytes of `base` (a File, a Blob or an ArrayBuffer), enough for
// a BMP's size; none where the browser cannot read it (the engine says why).
async function headOf(base) {
    if (base instanceof ArrayBuffer) return base.slice(0, 26);
    try {
        return await base.slice(0, 26).arrayBuffer();
    } catch {
        return new ArrayBuffer(0);
    }
}

// Draws both charts from `base` (a File or an ArrayBuffer, handed over),
// called `what` in the status.
async function draw(base, id, what, linedUp = null) {
    const size = bmpSize(await headOf(base));
    if (id !== latest) return;
    status.textContent = engineLoaded ? `Drawing the charts from ${what}…`
                                      : `The program is still loading; then the charts from ${what} follow…`;
    let result;
    try {
        result = await engine.draw(base);
    } catch (error) {
        // The engine's own failure, never the picture's: its message names the cause.
        if (!(error instanceof EngineError)) throw error;
        if (id === latest) fail(error.message, 'No charts: the page could not draw them.');
        return;
    }
    if (id !== latest) return;  // a newer choice has replaced it
    if (result.line !== undefined) {
        fail(result.line);
    } else {
        showCharts(result.charts, size, id, base, linedUp);
        status.textContent = 'Done: both charts are ready to save.';
    }
}

// Lines `file` up on the pins in the aligner, then draws from the base it
// makes. Resolves to false where the browser cannot open `file` as a picture.
async function lineUp(file, id) {
    const control = new AbortController();
    aligning = control;
    aligner.hidden = false;
    status.textContent = `Line “${file.name}” up on the pins.`;
    let lined;
    try {
        lined = await openAligner({ container: aligner, file, layout, signal: control.signal });
    } catch (error) {
        if (!(error instanceof AlignError)) throw error;
        return false;
    } finally {
        if (aligning === control) {
            aligning = null;
            aligner.hidden = true;
        }
    }
    if (id !== latest) return true;
    if (lined === null) {  // cancelled
        status.textContent = 'Ready: choose a picture, or try the sample.';
        return true;
    }
    const saved = new Blob([lined], { type: 'image/bmp' });  // a copy: drawing hands `lined` over
    await draw(lined, id, `“${file.name}”, lined up`, saved);
    return true;
}

// Takes the one picture of a choice or a drop; anything else gets its own
// line. A picture that is no BMP is lined up on the pins first, if the
// browser can open it; the program says what is wrong with any other file.
async function choose(files) {
    if (files.length === 0) return;  // a drop of text or a cancelled choice
    const id = ++latest;
    clear();
    if (files.length > 1) {
        fail(`${files.length} files were dropped: drop one picture at a time.`);
        return;
    }
    const file = files[0];
    const head = await headOf(file);
    if (id !== latest) return;
    if (head.byteLength > 0 && bmpSize(head) === null && await lineUp(file, id)) return;
    if (id === latest) await draw(file, id, `“${file.name}”`);
}

// A BMP of another size, drawn on as it is, may be lined up instead.
async function lineUpInstead(file) {
    const id = ++latest;
    clear();
    if (!(await lineUp(file, id)) && id === latest) {
        fail(`“${file.name}” cannot be opened as a picture in this browser.`);
    }
}

document.getElementById('sample').addEventListener('click', async () => {
    const id = ++latest;
    clear();
    status.textContent = 'Loading the sample picture…';
    let base;
    try {
        base = await loadSample();
    } catch (error) {
        if (id === latest) fail(error.message, 'No charts: the sample could not be loaded.');
        return;
    }
    if (id === latest) await draw(base, id, 'the sample picture');
});
document.getElementById('print').addEventListener('click', () => window.print());

input.addEventListener('change', () => {
    // Taken now: the list empties with the input, and a drop's with its event.
    choose([...input.files]);
    input.value = '';  // so that choosing the same file again is a new choice
});
// A file dropped anywhere on the page is a choice; the browser must not open it instead.
document.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
});
document.addEventListener('dragleave', () => drop.classList.remove('over'));
document.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    choose([...event.dataTransfer.files]);
});

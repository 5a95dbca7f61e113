// The page: hands the chosen picture to the engine that runs the program and
// shows what comes back, both charts with their save links or the failure
// line. A newer choice always replaces what an older one showed.
import { startEngine } from './engine.js';

const status = document.getElementById('status');
const failure = document.getElementById('failure');
const charts = document.getElementById('charts');
const chartList = document.getElementById('chart-list');
const input = document.getElementById('picture');
const drop = document.getElementById('drop');
const captions = { 'Tarvelin EU2 VVC.bmp': 'EU3 to EU2 VVC', 'Tarvelin EU2 MPI.bmp': 'EU3 to EU2 MPI' };
let latest = 0;
let urls = [];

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
    if (latest === 0) status.textContent = 'Ready: choose a picture.';
}, (error) => {
    engineLoaded = true;
    fail(error.message, 'The page cannot draw charts in this browser.');
});

function clear() {
    for (const url of urls) URL.revokeObjectURL(url);
    urls = [];
    chartList.replaceChildren();
    charts.hidden = true;
    failure.hidden = true;
    failure.textContent = '';
}

function showCharts(list) {
    for (const chart of list) {
        const url = URL.createObjectURL(chart.blob);
        urls.push(url);
        const figure = document.createElement('figure');
        const img = document.createElement('img');
        img.src = url;
        img.alt = `Pin-out chart ${captions[chart.name]}`;
        const caption = document.createElement('figcaption');
        const title = document.createElement('strong');
        title.textContent = captions[chart.name];
        const save = document.createElement('a');
        save.className = 'save';
        save.href = url;
        save.download = chart.name;
        save.textContent = `Save “${chart.name}”`;
        caption.append(title, save);
        figure.append(img, caption);
        chartList.append(figure);
    }
    charts.hidden = false;
}

function fail(line, why = 'No charts: the picture was refused.') {
    failure.textContent = line;
    failure.hidden = false;
    status.textContent = why;
}

// Takes the one picture of a choice or a drop; anything else gets its own line.
async function choose(files) {
    if (files.length === 0) return;  // a drop of text or a cancelled choice
    const id = ++latest;
    clear();
    if (files.length > 1) {
        fail(`${files.length} files were dropped: drop one picture at a time.`);
        return;
    }
    const file = files[0];
    status.textContent = engineLoaded ? `Drawing the charts from “${file.name}”…`
                                        : `The program is still loading; then the charts from “${file.name}” follow…`;
    let result;
    try {
        result = await engine.draw(file);
    } catch (error) {
        // The engine's own failure, never the picture's: its message names the cause.
        if (id === latest) fail(error.message, 'No charts: the page could not draw them.');
        return;
    }
    if (id !== latest) return;  // a newer choice has replaced it
    if (result.line !== undefined) {
        fail(result.line);
    } else {
        showCharts(result.charts);
        status.textContent = 'Done: both charts are ready to save.';
    }
}

input.addEventListener('change', () => {
    choose(input.files);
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
    choose(event.dataTransfer.files);
});

// The page: hands the chosen picture to the engine that runs the program and
// shows what comes back, both charts with their save links or the failure
// line. A newer choice always replaces what an older one showed.
import { startEngine } from './engine.js';
import { baseLink, lineUpPhoto, namedAsPhoto } from './align/pageHook.js';  // page-align hook

const status = document.getElementById('status');
const failure = document.getElementById('failure');
const charts = document.getElementById('charts');
const chartList = document.getElementById('chart-list');
const input = document.getElementById('picture');
const drop = document.getElementById('drop');
const captions = { 'Tarvelin EU2 VVC.bmp': 'EU3 to EU2 VVC', 'Tarvelin EU2 MPI.bmp': 'EU3 to EU2 MPI' };
let latest = 0;
let urls = [];

const engine = startEngine();
engine.ready.then(() => {
    status.textContent = 'Ready: choose a picture.';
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

function fail(line) {
    failure.textContent = line;
    failure.hidden = false;
    status.textContent = 'No charts: the picture was refused.';
}

// Takes the one picture of a choice or a drop; anything else gets its own line.
async function choose(files) {
    if (files.length === 0) return;  // a drop of text or a cancelled choice
    const id = ++latest;
    // page-align hook: a photo is lined up first, and Cancel leaves the page as it was.
    files = [...files];  // the input's own list empties once the choice is taken
    if (files.length !== 1 || !namedAsPhoto(files[0])) clear();  // what shows is replaced at once
    let linedUp;
    try {
        linedUp = files.length === 1 ? await lineUpPhoto(files[0], { status, after: drop }) : undefined;
    } catch (error) {
        if (id === latest) {
            clear();
            fail(error.message);
        }
        return;
    }
    if (linedUp === null || id !== latest) return;
    if (linedUp) files = [linedUp];
    // End of the page-align hook.
    clear();
    if (files.length > 1) {
        fail(`${files.length} files were dropped: drop one picture at a time.`);
        return;
    }
    const file = files[0];
    status.textContent = `Drawing the charts from “${file.name}”…`;
    let base;
    try {
        base = await file.arrayBuffer();
    } catch (error) {
        // A dropped folder, or a file moved or changed since it was chosen.
        if (id === latest) fail(`“${file.name}” cannot be read (${error.name}): choose a BMP file, not a folder.`);
        return;
    }
    if (id !== latest) return;
    const result = await engine.draw(base);
    if (id !== latest) return;  // a newer choice has replaced it
    if (result.line !== undefined) {
        fail(result.line);
    } else {
        showCharts(result.charts);
        if (linedUp) {  // page-align hook: the lined-up base, offered for the program on a desktop
            urls.push(URL.createObjectURL(linedUp));
            chartList.prepend(baseLink(urls.at(-1)));
        }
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

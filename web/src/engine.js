// The engine: one worker that runs the program. Served over HTTP(S), the
// worker starts from its own file and fetches the program and its faces as
// files of their own; opened from disk, where a page may fetch none of its
// files, the page loads pinchart-engine.js, which carries them, and starts
// the worker from a blob. Either way the engine loads after the page shows.
// It draws both charts from one base picture at a time; what the page asks
// for after a newer request is answered all the same, and the page decides
// what still matters.

import { address, bytesOf, EngineError, loadScript, served } from './files.js';
import { keptOffline } from './offline.js';

export { EngineError };

const kNoWasm = 'This browser runs no WebAssembly (it may be turned off, as in Lockdown Mode or by a policy), ' +
                'and the page needs it to run the program: allow WebAssembly for this page or use another browser.';
const kFaces = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'];

// Starts a worker and hands it the program; resolves to the worker once the
// program is ready, or rejects with an EngineError.
async function boot(onProgress) {
    if (typeof WebAssembly !== 'object') throw new EngineError(kNoWasm);
    let worker, start, transfer = [];
    try {
        if (served()) {
            // The service worker first, so that it keeps the program's files as they come.
            await keptOffline();
            worker = new Worker(address('worker.js'));
            start = { type: 'start', wasmAddress: address('pinchart.wasm'),
                      faceAddresses: Object.fromEntries(kFaces.map((name) => [name, address(name)])) };
        } else {
            await loadScript('pinchart-engine.js');
            const carried = window.PinchartEngine;
            worker = new Worker(URL.createObjectURL(new Blob([carried.worker], { type: 'text/javascript' })));
            const faces = Object.fromEntries(Object.entries(carried.faces).map(([name, text]) => [name, bytesOf(text)]));
            start = { type: 'start', wasm: bytesOf(carried.wasm), faces };
            transfer = [start.wasm, ...Object.values(faces)];
            onProgress({ loaded: start.wasm.byteLength, total: start.wasm.byteLength });
        }
    } catch (error) {
        if (error instanceof EngineError) throw error;
        throw new EngineError(`The page could not start its worker (${error.name}: ${error.message}); ` +
                              'a browser setting or the site\'s security policy may forbid it.');
    }
    return new Promise((resolve, reject) => {
        worker.onerror = (event) => {
            event.preventDefault?.();
            reject(new EngineError('The page could not start its worker' +
                                   (event.message ? ` (${event.message})` : '') +
                                   '; a browser setting or the site\'s security policy may forbid it.'));
        };
        worker.onmessage = (event) => {
            const message = event.data;
            if (message.type === 'progress') onProgress(message);
            else if (message.type === 'ready') resolve(worker);
            else if (message.type === 'failed') {
                worker.terminate();
                reject(new EngineError(message.reason === 'no-wasm' ? kNoWasm :
                    `The program could not be loaded (${message.detail}): reload the page.`));
            }
        };
        worker.postMessage(start, transfer);
    });
}

// Returns { ready, draw, pixels }:
// - `ready` resolves once the program can draw, or rejects with an
//   EngineError when the page cannot run it (no WebAssembly, no worker, its
//   files missing); `onProgress({ loaded, total })` hears how far its bytes
//   have come meanwhile (total 0 when unknown).
// - `draw(base)` takes the picture (a File or Blob, read only as far as the
//   program reads it, or an ArrayBuffer, handed over) and resolves to
//   { charts: [{ name, blob }] } or, when the program refused the picture, to
//   { line }: the program's failure line. It waits for the program; it
//   rejects with an EngineError when the engine fails, the browser cannot
//   read the file, or a chart is more than the browser can hold.
// - `pixels(blob)` resolves to a chart's pixels as ImageData, decoded by the
//   program's own reader: exact, opaque.
export function startEngine({ onProgress = () => {} } = {}) {
    let worker = null;
    const pending = new Map();
    let lastId = 0;

    function connect() {
        const booting = boot(onProgress).then((started) => {
            started.onerror = (event) => {
                event.preventDefault?.();
                stopped(new EngineError('The page\'s worker stopped' + (event.message ? ` (${event.message})` : '') +
                                        ', perhaps for want of memory: try again, or close other tabs.'));
            };
            started.onmessage = (event) => {
                const { id, ...result } = event.data;
                pending.get(id)?.(result);
                pending.delete(id);
            };
            return started;
        });
        worker = booting;
        booting.catch(() => { if (worker === booting) worker = null; });
        return booting;
    }

    // A worker that died takes its requests with it; the next one starts anew.
    function stopped(error) {
        const answers = [...pending.values()];
        pending.clear();
        worker?.then((w) => w.terminate());
        worker = null;
        for (const answer of answers) answer({ error });
    }

    function ask(message, transfer) {
        const id = ++lastId;
        const started = worker || connect();
        return started.then((w) => new Promise((resolve) => {
            pending.set(id, resolve);
            w.postMessage({ ...message, id }, transfer);
        })).then((result) => {
            if (result.error) throw result.error;
            if (result.fault) throw new EngineError(`The program failed in this browser (${result.fault}): try again.`);
            return result;
        });
    }

    async function draw(base) {
        const name = base instanceof Blob && base.name ? `“${base.name}”` : 'The picture';
        const result = await ask({ type: 'draw', base }, base instanceof ArrayBuffer ? [base] : []);
        if (result.unreadable) {
            throw new EngineError(`${name} cannot be read by the browser (${result.unreadable}): ` +
                                  'it may be a folder, or a file moved, changed or removed since it was chosen.');
        }
        if (result.line !== undefined) return { line: result.line };
        for (const chart of result.charts) {
            if (chart.blob.size === 0) continue;  // the program's own empty chart
            // A blob the browser could not hold reads as nothing: check its last byte.
            try {
                await chart.blob.slice(chart.blob.size - 1).arrayBuffer();
            } catch (error) {
                throw new EngineError(`The browser could not hold the chart “${chart.name}” (${error.name}): ` +
                                      'close other tabs, or draw on a smaller picture.');
            }
        }
        return { charts: result.charts };
    }

    async function pixels(blob) {
        const { width, height, rgba } = await ask({ type: 'pixels', blob }, []);
        return new ImageData(new Uint8ClampedArray(rgba), width, height);
    }

    const ready = connect().then(() => undefined);
    ready.catch(() => {});  // the page hears it through `ready` when it asks
    return { ready, draw, pixels };
}

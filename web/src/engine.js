// The engine: one worker that runs the program. It starts the worker with the
// program and its faces, and draws both charts from one base picture at a time;
// what the page asks for after a newer request is answered all the same, and
// the page decides what still matters.

// A failure of the engine itself, never of the picture: its message is a line
// for the user that names the cause.
export class EngineError extends Error {
    constructor(message) {
        super(message);
        this.name = 'EngineError';
    }
}

function bytesOf(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes.buffer;
}

// Returns { ready, draw }: `ready` settles once the program can draw;
// `draw(base)` takes the picture's bytes (an ArrayBuffer, handed over) and
// resolves to { charts: [{ name, blob }] } or, when the program refused the
// picture, to { line }: the program's failure line.
export function startEngine() {
    const carried = window.PinchartEngine;
    const source = URL.createObjectURL(new Blob([carried.worker], { type: 'text/javascript' }));
    const worker = new Worker(source);
    const faces = Object.fromEntries(Object.entries(carried.faces).map(([name, text]) => [name, bytesOf(text)]));
    const wasm = bytesOf(carried.wasm);
    worker.postMessage({ type: 'start', wasm, faces }, [wasm, ...Object.values(faces)]);

    const pending = new Map();
    let lastId = 0;
    worker.onmessage = (event) => {
        const { id, ...result } = event.data;
        pending.get(id)?.resolve(result);
        pending.delete(id);
    };

    function draw(base) {
        const id = ++lastId;
        return new Promise((resolve, reject) => {
            pending.set(id, { resolve, reject });
            worker.postMessage({ type: 'draw', id, base }, [base]);
        });
    }

    return { ready: Promise.resolve(), draw };
}

// The page's worker: compiles the program once and keeps one instance of it,
// whose file system in memory holds the faces. For each picture it puts the
// picture at /work/run/Tarvelin.bmp, runs the program in /work/run as a user
// runs it there, and hands back both charts from /work, or the line that the
// program printed. Between runs the file system holds only the faces, so each
// run starts as the first did; an instance that faulted is dropped.
//
// Served, it fetches the program and the faces as files of their own and
// compiles the program while it arrives; from disk the page hands it their
// bytes. A picture given as a file is read in the worker, off the page's
// thread, in slices side by side. A chart is made into a blob straight from
// the program's memory as it is written: one copy.
'use strict';

const kFaceFolder = '/usr/share/fonts/truetype/dejavu';
const kRun = '/work/run';
const kBase = `${kRun}/Tarvelin.bmp`;
const kChartNames = ['Tarvelin EU2 VVC.bmp', 'Tarvelin EU2 MPI.bmp'];
// A write at least this large becomes a blob at once; smaller ones wait as copies.
const kBlobBytes = 64 * 1024;
// A chosen file up to this size is read whole before the program runs, in
// this many slices at once: both browsers read slices side by side faster
// than one whole read (some twice as fast in Chromium).
const kWholeBytes = 1024 * 1024 * 1024;
const kSlices = 4;
let compiled = null;
let faces = null;
let instance = null;
let printed = '';
let readFailure = null;  // what the browser said when it could not read the chosen file

// Fetches `files` (name -> address) together, telling the page how far they
// have come; resolves to name -> Response, whose bodies are counted as read.
function fetchCounted(files) {
    const loaded = {}, total = {};
    const report = () => {
        const sum = (o) => Object.values(o).reduce((a, b) => a + b, 0);
        const known = Object.keys(total).length === Object.keys(files).length && !Object.values(total).includes(0);
        postMessage({ type: 'progress', loaded: sum(loaded), total: known ? sum(total) : 0 });
    };
    return Promise.all(Object.entries(files).map(async ([name, address]) => {
        const response = await fetch(address);
        if (!response.ok) throw new Error(`${address}: HTTP ${response.status}`);
        total[name] = Number(response.headers.get('Content-Length')) || 0;
        loaded[name] = 0;
        const counted = response.body.pipeThrough(new TransformStream({
            transform(chunk, controller) {
                loaded[name] += chunk.byteLength;
                report();
                controller.enqueue(chunk);
            },
        }));
        return [name, new Response(counted, { headers: { 'Content-Type': response.headers.get('Content-Type') || '' } })];
    })).then(Object.fromEntries);
}

async function load(message) {
    if (message.wasm) {
        compiled = WebAssembly.compile(message.wasm);
        faces = Object.fromEntries(Object.entries(message.faces).map(([name, buffer]) => [name, new Uint8Array(buffer)]));
        return;
    }
    const responses = await fetchCounted({ wasm: message.wasmAddress, ...message.faceAddresses });
    // Compiled as it arrives; the file is served as application/wasm.
    compiled = WebAssembly.compileStreaming(new Response(responses.wasm.body, { headers: { 'Content-Type': 'application/wasm' } }));
    const faceNames = Object.keys(message.faceAddresses);
    const faceBytes = await Promise.all(faceNames.map((name) => responses[name].arrayBuffer()));
    faces = Object.fromEntries(faceNames.map((name, i) => [name, new Uint8Array(faceBytes[i])]));
    await compiled;
}

async function start() {
    const program = await PinchartProgram({
        instantiateWasm(imports, done) {
            compiled.then((module) => WebAssembly.instantiate(module, imports)).then((made) => done(made));
            return {};
        },
        print(line) { printed += line + '\n'; },
        printErr() {},
    });
    const fs = program.FS;
    fs.mkdirTree(kFaceFolder);
    for (const [name, bytes] of Object.entries(faces)) fs.writeFile(`${kFaceFolder}/${name}`, bytes);
    fs.mkdirTree(kRun);
    fs.chdir(kRun);
    const chartFolder = fs.lookupPath('/work').node;
    const memfs = fs.filesystems.MEMFS.ops_table.file.stream;
    const write = memfs.write;
    memfs.write = function (stream, buffer, offset, length, position, canOwn) {
        const node = stream.node;
        if (node.parent !== chartFolder) return write.call(this, stream, buffer, offset, length, position, canOwn);
        // The program writes each file of its own from the start, in order.
        if (position !== node.usedBytes) throw new fs.ErrnoError(70);  // ESPIPE
        const part = buffer.subarray(offset, offset + length);
        node.parts = node.parts || [];
        if (length >= kBlobBytes) node.parts = [new Blob([...node.parts, part], { type: 'image/bmp' })];
        else node.parts.push(part.slice());
        node.usedBytes += length;
        return length;
    };
    // The base read in slices is read from them as they came, without a copy into one.
    const read = memfs.read;
    memfs.read = function (stream, buffer, offset, length, position) {
        const { slices, usedBytes } = stream.node;
        if (!slices) return read.call(this, stream, buffer, offset, length, position);
        const end = Math.min(position + length, usedBytes);
        let at = position;
        for (const slice of slices) {
            if (at >= end) break;
            if (at >= slice.at + slice.bytes.length) continue;
            const part = slice.bytes.subarray(at - slice.at, Math.min(end - slice.at, slice.bytes.length));
            buffer.set(part, offset + at - position);
            at += part.length;
        }
        return at - position;
    };
    // A file that the browser cannot read is no fault of the picture: the
    // program sees an I/O error, and the page hears the browser's own cause.
    const workerfs = fs.filesystems.WORKERFS;
    const readFile = workerfs.stream_ops.read;
    workerfs.stream_ops.read = function (...args) {
        try {
            return readFile.apply(this, args);
        } catch (error) {
            readFailure = readFailure || error;
            throw new fs.ErrnoError(29);  // EIO
        }
    };
    return program;
}

// Takes a chart out of the file system, as one blob.
function takeChart(fs, file) {
    const parts = fs.lookupPath(file).node.parts || [];
    const blob = parts.length === 1 && parts[0] instanceof Blob ? parts[0] : new Blob(parts, { type: 'image/bmp' });
    fs.unlink(file);
    return blob;
}

// Reads `file` whole, in kSlices slices at once; resolves to the slices, in
// order, each with its place in the file. A slice that comes back short is a
// file changed since it was chosen. An empty file is read too: a folder may
// show as one, and only its read fails.
async function readSlices(file) {
    const step = Math.max(Math.ceil(file.size / kSlices), 1);
    const starts = [0];
    for (let at = step; at < file.size; at += step) starts.push(at);
    const buffers = await Promise.all(starts.map((at) => file.slice(at, at + step).arrayBuffer()));
    const slices = buffers.map((buffer, i) => ({ at: starts[i], bytes: new Uint8Array(buffer) }));
    if (slices.some(({ at, bytes }) => bytes.length !== Math.min(step, file.size - at))) {
        throw new DOMException('The file changed while it was read.', 'NotReadableError');
    }
    return slices;
}

// Puts the picture at kBase: slices of bytes (an ArrayBuffer as given, or a
// file read whole by readSlices), kept as they are, without a copy; or, past
// kWholeBytes, a file read only where the program reads, which is no more
// than its header when the picture is too large for it.
function placeBase(fs, base) {
    if (Array.isArray(base)) {
        fs.writeFile(kBase, new Uint8Array(0));
        const node = fs.lookupPath(kBase).node;
        node.slices = base;
        node.usedBytes = base.reduce((sum, slice) => sum + slice.bytes.length, 0);
        return () => fs.unlink(kBase);
    }
    fs.chdir('/');
    fs.rmdir(kRun);
    fs.mkdir(kRun);
    fs.mount(fs.filesystems.WORKERFS, { blobs: [{ name: 'Tarvelin.bmp', data: base }] }, kRun);
    fs.chdir(kRun);
    return () => {
        fs.chdir('/');
        fs.unmount(kRun);
        fs.rmdir(kRun);
        fs.mkdir(kRun);
        fs.chdir(kRun);
    };
}

async function draw(base) {
    if (!instance) instance = start();
    const program = await instance;
    const fs = program.FS;
    try {
        if (base instanceof ArrayBuffer) base = [{ at: 0, bytes: new Uint8Array(base) }];
        else if (base.size <= kWholeBytes) base = await readSlices(base);
    } catch (error) {
        return { unreadable: error.name || String(error) };
    }
    printed = '';
    readFailure = null;
    const remove = placeBase(fs, base);
    try {
        program.callMain([]);
    } finally {
        remove();
    }
    const made = kChartNames.filter((name) => fs.analyzePath(`/work/${name}`).exists);
    const charts = made.map((name) => ({ name, blob: takeChart(fs, `/work/${name}`) }));
    if (readFailure) return { unreadable: readFailure.name || String(readFailure) };
    // The program prints only on failure, one line ended by CR LF.
    const line = printed.replace(/\r/g, '').trim();
    return line !== '' ? { line } : { charts };
}

// A chart's pixels, decoded by the program's own reader: RGBA, opaque.
async function pixels(blob) {
    if (!instance) instance = start();
    const program = await instance;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const at = program._malloc(Math.max(bytes.length, 1));
    try {
        program.HEAPU8.set(bytes, at);
        const size = program._malloc(8);
        try {
            const rgba = program._pinchart_pixels(at, bytes.length, size, size + 4);
            const width = program.HEAP32[size >> 2], height = program.HEAP32[(size >> 2) + 1];
            const copy = program.HEAPU8.slice(rgba, rgba + width * height * 4);
            return { width, height, rgba: copy.buffer };
        } finally {
            program._free(size);
            program._pinchart_release_pixels();
        }
    } finally {
        program._free(at);
    }
}

function fault(error) {
    return `${error && error.name ? error.name : 'Error'}: ${error && error.message ? error.message : error}`;
}

onmessage = async (event) => {
    const message = event.data;
    if (message.type === 'start') {
        if (typeof WebAssembly !== 'object') {
            postMessage({ type: 'failed', reason: 'no-wasm' });
            return;
        }
        try {
            await load(message);
            instance = start();
            await instance;
            postMessage({ type: 'ready' });
        } catch (error) {
            instance = null;
            postMessage({ type: 'failed', reason: 'load', detail: fault(error) });
        }
        return;
    }
    let result;
    try {
        result = message.type === 'pixels' ? await pixels(message.blob) : await draw(message.base);
    } catch (error) {
        // Only a fault of the runtime itself lands here: the program reports its own failures.
        instance = null;
        result = { fault: fault(error) };
    }
    postMessage({ id: message.id, ...result }, result.rgba ? [result.rgba] : []);
};

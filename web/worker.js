// The page's worker: compiles the program once and keeps one instance of it,
// whose file system in memory holds the faces. For each picture it puts the
// picture at /work/run/Tarvelin.bmp, runs the program in /work/run as a user
// runs it there, and hands back both charts from /work, or the line that the
// program printed. Between runs the file system holds only the faces, so each
// run starts as the first did; an instance that faulted is dropped.
// A file written in /work, where the charts are saved, keeps its bytes as
// blobs made straight from the program's memory: the page shows and saves
// blobs, and a chart is then copied once, not three times.
'use strict';

const kFaceFolder = '/usr/share/fonts/truetype/dejavu';
const kBase = '/work/run/Tarvelin.bmp';
const kChartNames = ['Tarvelin EU2 VVC.bmp', 'Tarvelin EU2 MPI.bmp'];
let compiled = null;
let faces = null;
let instance = null;
let printed = '';

async function Start() {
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
    fs.mkdirTree('/work/run');
    fs.chdir('/work/run');
    const chartFolder = fs.lookupPath('/work').node;
    const memfs = fs.filesystems.MEMFS.ops_table.file.stream;
    const write = memfs.write;
    memfs.write = function (stream, buffer, offset, length, position, canOwn) {
        const node = stream.node;
        if (node.parent !== chartFolder) return write.call(this, stream, buffer, offset, length, position, canOwn);
        node.blobs = node.blobs || [];
        // The program writes each file of its own from the start, in order.
        if (position !== node.usedBytes) throw new fs.ErrnoError(70);  // ESPIPE
        node.blobs.push(new Blob([buffer.subarray(offset, offset + length)]));
        node.usedBytes += length;
        return length;
    };
    return program;
}

// Takes a chart out of the file system, as one blob of its parts.
function TakeChart(fs, file) {
    const blob = new Blob(fs.lookupPath(file).node.blobs || [], { type: 'image/bmp' });
    fs.unlink(file);
    return blob;
}

function Exists(fs, file) {
    return fs.analyzePath(file).exists;
}

async function Draw(base) {
    if (!instance) instance = Start();
    const program = await instance;
    const fs = program.FS;
    // The file system keeps the picture's bytes as given, without a copy.
    fs.writeFile(kBase, new Uint8Array(base), { canOwn: true });
    printed = '';
    try {
        program.callMain([]);
    } finally {
        fs.unlink(kBase);
    }
    const made = kChartNames.filter((name) => Exists(fs, `/work/${name}`));
    const charts = made.map((name) => ({ name, blob: TakeChart(fs, `/work/${name}`) }));
    // The program prints only on failure, one line ended by CR LF.
    const line = printed.replace(/\r/g, '').trim();
    return line !== '' ? { line } : { charts };
}

onmessage = async (event) => {
    const message = event.data;
    if (message.type === 'start') {
        compiled = WebAssembly.compile(message.wasm);
        faces = Object.fromEntries(Object.entries(message.faces).map(([name, buffer]) => [name, new Uint8Array(buffer)]));
        return;
    }
    let result;
    try {
        result = await Draw(message.base);
    } catch (error) {
        // Only a fault of the runtime itself lands here: the program reports its own failures.
        instance = null;
        result = { line: `Exception: ${error && error.message ? error.message : error}` };
    }
    postMessage({ id: message.id, ...result });
};

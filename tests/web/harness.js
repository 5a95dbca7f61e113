// What the page's test cases share: the Linux program's run of a base, a
// static server for the page's folder, and the check that counts results.
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');

const kCharts = ['Tarvelin EU2 VVC.bmp', 'Tarvelin EU2 MPI.bmp'];

function sha256(bytes) {
    return crypto.createHash('sha256').update(bytes).digest('hex');
}

// The context handed to each case: { program, sample, pageFolder, scratch,
// browser, browserName } with the helpers below bound to them.
function makeContext({ program, sample, pageFolder, scratch, browser }) {
    const browserName = browser.pinchart.name;
    const results = { passed: 0, failed: 0 };

    // Runs one named check; a failure is reported and counted, and the next runs.
    async function check(name, body) {
        try {
            await body();
            ++results.passed;
        } catch (error) {
            ++results.failed;
            console.log(`FAILED (${browserName}): ${name}\n  ${String(error.message).split('\n').join('\n  ')}`);
        }
    }

    // What the Linux program makes of `base`: its line, or its two charts' digests.
    function linuxRun(base, name) {
        const work = path.join(scratch, name, 'work');
        fs.mkdirSync(work, { recursive: true });
        fs.copyFileSync(base, path.join(work, 'Tarvelin.bmp'));
        const out = childProcess.execFileSync(program, { cwd: work }).toString();
        if (out !== '') return { line: out.replace(/\r\n$/, ''), charts: [] };
        const charts = kCharts.map((chart) => {
            const bytes = fs.readFileSync(path.join(work, '..', chart));
            return { name: chart, size: bytes.length, sha256: sha256(bytes) };
        });
        return { line: null, charts };
    }

    // A file of `bytes` in the scratch folder, for a case to choose or drop.
    function scratchFile(name, bytes) {
        const file = path.join(scratch, name);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, bytes);
        return file;
    }

    return { results, program, sample, pageFolder, scratch, browser, browserName, check, linuxRun, scratchFile };
}

const kTypes = {
    '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.ico': 'image/x-icon', '.png': 'image/png', '.ttf': 'font/ttf',
    '.gz': 'application/gzip', '.txt': 'text/plain',
};

// A small static server for `folder`, on the loopback address only, with
// `headers` on every answer; `hold` maps a path to a promise that its answer
// waits for; `link` ({ bytesPerSecond, latencyMs }) paces every answer as
// one shared network link would. It logs each request's path and the bytes sent
// (server.requests, server.bytesSent); with server.offline set it answers
// nothing, as a network that is down.
function serve(folder, { headers = {}, hold = {}, link = null } = {}) {
    let linkFree = 0;  // when the shared link has sent all it was given
    const send = async (response, bytes) => {
        if (!link) return response.end(bytes);
        await new Promise((resolve) => setTimeout(resolve, link.latencyMs));
        for (let at = 0; at < bytes.length; at += 16384) {
            const piece = bytes.subarray(at, at + 16384);
            linkFree = Math.max(linkFree, Date.now()) + 1000 * piece.length / link.bytesPerSecond;
            await new Promise((resolve) => setTimeout(resolve, linkFree - Date.now()));
            response.write(piece);
        }
        response.end();
    };
    const server = http.createServer(async (request, response) => {
        if (server.offline) {
            request.socket.destroy();
            return;
        }
        const address = new URL(request.url, 'http://x');
        server.requests.push(address.pathname + address.search);
        let name = decodeURIComponent(address.pathname);
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(folder, name);
        if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404).end();
            return;
        }
        await hold[address.pathname];
        const bytes = fs.readFileSync(file);
        server.bytesSent += bytes.length;
        // As a plain static server answers: the file's time, no rules for caching.
        response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                                  'Content-Length': bytes.length,
                                  'Last-Modified': fs.statSync(file).mtime.toUTCString(), ...headers });
        await send(response, bytes);
    });
    server.requests = [];
    server.bytesSent = 0;
    server.offline = false;
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Each request is the page's own, under its folder, or one of its blobs.
function checkRequests(requests, root) {
    const outside = requests.filter((r) => !r.startsWith(root) && !r.startsWith('blob:'));
    assert.deepStrictEqual(outside, [], 'requests outside the page\'s folder');
}

function sameCharts(shown, expected) {
    assert.strictEqual(shown.line, expected.line);
    assert.deepStrictEqual(shown.charts, expected.charts);
}

module.exports = { makeContext, serve, checkRequests, sameCharts, sha256 };

// The page's own files: whether it is served or opened from disk, the address
// of each file it fetches, and the scripts that carry what a page opened from
// disk may not fetch.

// A failure of the engine itself, never of the picture: its message is a line
// for the user that names the cause.
export class EngineError extends Error {
    constructor(message) {
        super(message);
        this.name = 'EngineError';
    }
}

export function served() {
    return location.protocol === 'http:' || location.protocol === 'https:';
}

// A file's address: its name with a digest of its bytes, as web/bundle.js
// tells it, so that no cache hands out an older file under a newer page.
export function address(name) {
    return (typeof PINCHART_FILES === 'object' && PINCHART_FILES[name]) || name;
}

export function bytesOf(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes.buffer;
}

// Loads a classic script of the page's folder once; resolves when it has run.
const scripts = new Map();
export function loadScript(name) {
    if (!scripts.has(name)) {
        scripts.set(name, new Promise((resolve, reject) => {
            const script = document.createElement('script');
            script.src = name;
            script.onload = resolve;
            script.onerror = () => reject(new EngineError(`The page's file “${name}” could not be loaded: ` +
                                                          'keep the page\'s files together in one folder.'));
            document.head.append(script);
        }));
    }
    return scripts.get(name);
}

// Sends a chosen photo (any picture that is not a BMP) to be lined up, below
// the choice, and offers the base that comes of it for saving.

import { openAligner } from './aligner.js';
import { pictureKind } from './sniff.js';
import layout from '../layout.js';

let open = null;  // the aligner shown, which a newer choice closes

// Resolves to undefined when `file` is no photo (the page goes on as before),
// to null when the user cancels, or to the lined-up base as a File named
// Tarvelin.bmp. Rejects with an AlignError when the browser cannot open it.
export async function lineUpPhoto(file, { status, after }) {
    open?.abort();
    open = null;
    let head;
    try {
        head = new Uint8Array(await file.slice(0, 32).arrayBuffer());
    } catch {
        return undefined;  // the page's own line says why it cannot be read
    }
    const kind = pictureKind(head);
    if (kind === null || kind === 'bmp') return undefined;
    const control = new AbortController();
    open = control;
    const before = status.textContent;
    status.textContent = `Line up “${file.name}” below.`;
    const container = document.createElement('div');
    container.id = 'aligner';
    after.after(container);
    try {
        const base = await openAligner({ container, file, layout, signal: control.signal });
        if (base === null) {
            if (!control.signal.aborted) status.textContent = before;
            return null;
        }
        return new File([base], 'Tarvelin.bmp', { type: 'image/bmp' });
    } catch (error) {
        status.textContent = before;
        throw error;
    } finally {
        container.remove();
        if (open === control) open = null;
    }
}

// The link that offers the lined-up base for saving, for the program on a desktop.
export function baseLink(url) {
    const link = document.createElement('a');
    link.className = 'save';
    link.href = url;
    link.download = 'Tarvelin.bmp';
    link.textContent = 'Save the lined-up base picture “Tarvelin.bmp”';
    const line = document.createElement('p');
    line.append(link);
    return line;
}

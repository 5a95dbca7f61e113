// What a user of the page can do about each kind of failure line, in the
// order of the program's own advice, said for someone at a browser rather
// than at a command line.
const advice = {
    EFOpenError: 'The picture could not be opened. Choose it again; if it lives on a network or '
        + 'cloud folder, copy it to this device first.',
    EInvalidGraphic: 'This file is not a BMP picture that the program can read. Save it again as a '
        + 'plain BMP of 24 bits per pixel (in most image editors: Save as or Export, then BMP), '
        + 'and choose the new file.',
    EReadError: 'The file is cut short or cannot be read to its end. Save the picture again, or '
        + 'copy it again from where it came from, and choose the new file.',
    EOSError: 'The picture is too large for the memory this browser can use. Make it smaller: '
        + 'the pins are laid out on a 1700 x 520 picture.',
    EFCreateError: 'A chart could not be made in the page\'s memory. Reload the page and try again.',
    EWriteError: 'A chart could not be written out in full. Close other tabs or apps to free '
        + 'memory, then try again.',
    EFontError: 'The page could not load the text face that the charts are written in. Reload the '
        + 'page; if that does not help, get the page again, all its files together.',
    EOutOfMemory: 'This device ran out of memory. Close other tabs or apps, or use a smaller '
        + 'picture, then try again.',
};

// The advice for a failure line of the program ("EClass: message"), or null
// for a line of the page's own.
export function adviceFor(line) {
    const name = /^(E[A-Za-z]+): /.exec(line)?.[1];
    return advice[name] ?? null;
}

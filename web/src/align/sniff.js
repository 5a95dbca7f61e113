// Tells from a file's first bytes what kind of picture it is, so that the
// page sends a photo to be lined up and a base picture to the program.
// Pure, so that node can test it without a browser.

// The kind of picture that `bytes` (a Uint8Array of the file's first 30 bytes
// or more) starts: 'bmp', 'png', 'jpeg', 'gif', 'webp', or null.
export function pictureKind(bytes) {
    const starts = (...signature) => bytes.length >= signature.length &&
        signature.every((b, i) => b === null || bytes[i] === b);
    if (starts(0x42, 0x4d)) return 'bmp';
    if (starts(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)) return 'png';
    if (starts(0xff, 0xd8, 0xff)) return 'jpeg';
    if (starts(0x47, 0x49, 0x46, 0x38)) return 'gif';
    if (starts(0x52, 0x49, 0x46, 0x46, null, null, null, null, 0x57, 0x45, 0x42, 0x50)) return 'webp';
    return null;
}


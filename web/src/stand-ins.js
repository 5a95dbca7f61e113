// What the page uses until the engine's sample, exact decoding and the photo
// aligner are built in: the same names, with the nearest behaviour at hand.

// The sample picture's bytes.
export async function loadSample() {
    throw new Error('This copy of the page carries no sample picture.');
}

// A chart's pixels, as the engine's own reader will give them: here the
// browser's BMP decoder, with no colour conversion.
export async function pixelsOf(engine, blob) {
    if (engine.pixels) return engine.pixels(blob);
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
}

// Lines a photo up on the pins; none yet.
export const openAligner = null;

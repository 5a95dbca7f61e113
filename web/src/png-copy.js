// A chart's PNG copy: its exact pixels (decoded by the engine) put on a
// canvas and encoded as PNG, which keeps every pixel as it is.
export async function pngOf(pixels) {
    const canvas = document.createElement('canvas');
    canvas.width = pixels.width;
    canvas.height = pixels.height;
    canvas.getContext('2d').putImageData(pixels, 0, 0);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    // A canvas past what the browser can hold gives no blob at all.
    if (!blob) throw new Error('no PNG');
    return blob;
}
